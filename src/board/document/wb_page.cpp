/*
 * Keeps a page's objects in one owning list, paints them, finds what lies under a band and turns
 * the page to and from XML. m_texts borrows the text objects of that list, so whatever adds or
 * removes an object keeps both in step. Painting takes two passes, shapes over the ground and then
 * texts, and each spends a DrawingGrace. A change stamps one of three revisions, for additions,
 * edits or the ground, and the highest of them stands for the page. Loading goes through AddObject
 * and SetBackground, which keep the lists and revisions right.
 */
#include "board/document/wb_page.h"

#include "board/objects/drawing_limits.h"
#include "board/objects/object_factory.h"
#include "classlib/gdi.h"
#include "classlib/gdi_plus.h"
#include "foundation/xml.h"
#include "zelo/shared_doc_names.h"

namespace {

// A band narrower and lower than this is a click.
constexpr LONG kClickSize = 5;

}  // namespace

void CWBPage::SetId(int32_t id) {
    m_id = id;
    m_editRevision = NewRevision();
}

void CWBPage::SetSize(SIZE size) {
    m_size = size;
    // The background fills the page, so its frame must follow the size.
    if (m_background) m_background->SetFrameRect(RectAt({}, size));
    m_groundRevision = NewRevision();
}

void CWBPage::SetBkColor(COLORREF color) {
    // Setting the colour that the page already has leaves the ground revision alone.
    if (std::exchange(m_bkColor, color) != color) m_groundRevision = NewRevision();
}

void CWBPage::SetBackground(const GUID& group, const std::wstring& name, uint32_t pos, uint32_t len,
                            bool shared) {
    // The new picture uses the group before the old one lets go of it.
    auto background = std::make_unique<CPicObject>(m_fileManager);
    background->SetSource(group, name, pos, len);
    background->SetFrameRect(RectAt({}, m_size));
    // Read before the move below, which leaves `background` null.
    m_bgSource = background->GetSource();
    m_bgShared = shared;
    m_background = std::move(background);
    m_groundRevision = NewRevision();
}

std::vector<const CPicObject*> CWBPage::GetPictures() const {
    std::vector<const CPicObject*> pictures;
    if (m_background) pictures.push_back(m_background.get());
    for (const auto& object : m_objects) {
        if (const auto* picture = dynamic_cast<const CPicObject*>(object.get())) pictures.push_back(picture);
    }
    return pictures;
}

// The object must not be null. It stays at its own address when the list grows, so the pointer in
// m_texts and the returned reference hold until it is removed.
CWBObject& CWBPage::AddObject(std::unique_ptr<CWBObject> object) {
    CWBObject& added = *m_objects.emplace_back(std::move(object));
    added.ReportChangesTo(m_editRevision);
    m_additionRevision = added.GetRevision();
    if (added.IsText()) m_texts.push_back(&added);
    return added;
}

CWBObject* CWBPage::FindObject(uint32_t id) const {
    const auto found = std::ranges::find(m_objects, id, &CWBObject::GetId);
    return found == m_objects.end() ? nullptr : found->get();
}

void CWBPage::RemoveObject(uint32_t id) {
    if (const CWBObject* object = FindObject(id)) RemoveObject(*object);
}

void CWBPage::RemoveObject(const CWBObject& object) {
    // Compared by address, since another object may have the same id. An object of another page is
    // not found, and then nothing changes.
    const auto found = std::ranges::find_if(m_objects, [&](const auto& own) { return own.get() == &object; });
    if (found == m_objects.end()) return;
    std::erase(m_texts, &object);
    m_editRevision = NewRevision();
    // It dies only once the list is whole again, since a picture then calls the file manager.
    const auto removed = std::move(*found);
    m_objects.erase(found);
}

void CWBPage::DeleteAllObjects() {
    m_texts.clear();
    m_editRevision = NewRevision();
    // The list is emptied before the first object dies, so a destructor that calls out finds a
    // page without objects, not one with half of them gone.
    for (auto& object : std::exchange(m_objects, {})) object.reset();
}

void CWBPage::Clear() {
    DeleteAllObjects();
    m_background.reset();
    m_groundRevision = NewRevision();
}

void CWBPage::ReleasePictures() const {
    for (const CPicObject* picture : GetPictures()) picture->ReleasePicture();
}

bool CWBPage::DrawShapes(Gdiplus::Graphics* graphics, HDC dc, Scale scale, const RECT& clip) const {
    // Checked here as well as in DrawObjectsApart, or the background would already be painted with
    // the bad scale.
    if (scale.denominator == 0) return false;
    DrawBackground(graphics, dc, scale);
    return DrawObjects(graphics, dc, scale, clip);
}

namespace {

// Null for a text, which the second pass draws, and for an object out of sight.
const CWBObject* ShapeInSight(CWBObject& object, Scale scale, const RECT& clip) {
    if (object.IsText()) return nullptr;
    // The box around both rectangles is tested, so an object counts as in sight when either of
    // them reaches into the clip.
    const RECT reach = Union(object.GetRepaintRect(), object.GetInkRect(scale));
    return Intersects(reach, clip) ? &object : nullptr;
}

}  // namespace

bool CWBPage::DrawObjects(Gdiplus::Graphics* graphics, HDC dc, Scale scale, const RECT& clip) const {
    return DrawObjectsApart(
        graphics, dc, scale, clip, [](const CWBObject&) { return false; }, m_grace);
}

bool CWBPage::DrawObjectsApart(Gdiplus::Graphics* graphics, HDC dc, Scale scale, const RECT& clip,
                               const ObjectDrawer& drawnInstead, DrawingGrace& grace) const {
    if (scale.denominator == 0) return false;
    return DrawingAllowance(dc, scale, graphics ? TurnOf(*graphics) : TurnOf(dc))
        .DrawAll(
            m_objects, [&](const auto& object) { return ShapeInSight(*object, scale, clip); },
            [&](const auto& object) {
                if (!drawnInstead(*object)) object->Draw(graphics, dc, scale);
            },
            grace, GetRevision());
}

void CWBPage::DrawBackground(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const {
    // Under a picture too: it may be missing, and then nothing of an earlier paint may show.
    if (graphics) graphics->Flush(Gdiplus::FlushIntentionSync);
    // The fill goes to the dc directly, past the graphics, so without the flush above, queued GDI+
    // drawing could land on top of it. It covers the whole clip box, not just the page.
    RECT box{};
    GetClipBox(dc, &box);
    FillSolidRect(dc, box, m_bkColor);
    if (m_background) m_background->Draw(graphics, dc, scale);
}

bool CWBPage::DrawTexts(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const {
    return DrawTextsApart(graphics, dc, scale, m_grace);
}

bool CWBPage::DrawTextsApart(Gdiplus::Graphics* graphics, HDC dc, Scale scale, DrawingGrace& grace) const {
    // Done for every text before the first is drawn, so it includes those that the allowance may
    // leave out.
    for (CWBObject* text : m_texts) text->RememberBounds();
    return DrawingAllowance(dc, scale).DrawAll(
        m_texts, std::identity(), [&](const CWBObject* text) { text->Draw(graphics, dc, scale); }, grace,
        GetRevision());
}

std::vector<CWBObject*> CWBPage::CollectHits(const RECT& band, const RECT& displayBand) const {
    // Both sides must be under 5: a band of 4 by 4 is a click and takes the topmost hit, while one
    // of 4 by 5 collects all it touches.
    const bool click = Extent(band).cx < kClickSize && Extent(band).cy < kClickSize;
    std::vector<CWBObject*> hits;
    for (size_t i = m_objects.size(); i-- > 0;) {
        CWBObject& object = *m_objects[i];
        if (!object.HitTestRect(object.IsText() ? displayBand : band)) continue;
        hits.push_back(&object);
        if (click) break;
    }
    return hits;
}

bool CWBPage::LoadXml(const TiXmlElement& element) {
    // The old pictures keep their file groups until the new ones have taken them up.
    const ObjectList oldObjects = std::exchange(m_objects, {});
    // With the objects and the background moved out, Clear destroys neither. It still has to empty
    // m_texts, which points at the old objects. Those die when this function returns, on either
    // path.
    const auto oldBackground = std::move(m_background);
    Clear();

    // Without a page id the load fails, and the page is left empty rather than as it was.
    const auto id = ReadInt(element, DocAttribute::PageId);
    if (!id) return false;
    SetId(*id);
    if (const TiXmlElement* background = element.FirstChildElement(DocContent::Background))
        LoadBgXml(*background);
    // The order of the elements is the stacking order: SaveXml writes the lowest object first, and
    // each one loaded goes on top.
    for (const TiXmlElement* child = element.FirstChildElement(DocElement::Obj); child;
         child = child->NextSiblingElement()) {
        LoadObjectXml(*child);
    }
    return true;
}

bool CWBPage::LoadBgXml(const TiXmlElement& element) {
    const auto source = ReadPictureSource(element);
    // Marked as shared, so that the next SaveXml writes it again. A broken source leaves the
    // current background in place.
    if (source) SetBackground(source->guid, source->name, source->pos, source->len, true);
    return source.has_value();
}

CWBObject* CWBPage::LoadObjectXml(const TiXmlElement& element) {
    auto object =
        CreateObjectByType(0, static_cast<WBObjectType>(ReadInt(element, DocAttribute::Type).value_or(0)));
    // For a null object the cast gives null too, so the test for a failed creation can wait until
    // the next line.
    if (auto* picture = dynamic_cast<CPicObject*>(object.get())) picture->SetProvider(m_fileManager);
    if (!object || !object->LoadXml(element)) return nullptr;
    return &AddObject(std::move(object));
}

bool CWBPage::SaveXml(TiXmlElement& element) const {
    WriteInt(element, DocAttribute::PageId, m_id);
    // A background that is not shared is left out and the save goes on, but a shared one that
    // cannot be written fails the whole page.
    if (m_background && m_bgShared &&
        !WritePictureSource(AppendChild(element, DocContent::Background), m_bgSource))
        return false;
    for (const auto& object : m_objects) object->SaveXml(AppendChild(element, DocElement::Obj));
    return true;
}

bool CWBPage::FromXmlString(const std::string& xml) {
    TiXmlElement element(DocElement::Page);
    ParseXmlElement(xml.c_str(), element);  // What was read before a flaw may be enough.
    return LoadXml(element);
}

std::string CWBPage::ToXmlString() const {
    TiXmlElement element(DocElement::Page);
    return SaveXml(element) ? PrintXml(element) : std::string();
}
