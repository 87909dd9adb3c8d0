// One page of a board: drawing objects, bottom first, over a picture or a plain colour.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/objects/drawing_limits.h"
#include "board/objects/pic_object.h"

class CWBPage {
public:
    using ObjectList = std::vector<std::unique_ptr<CWBObject>>;

    // The file manager may be null. It must outlive the page.
    explicit CWBPage(IWMultiFileManager* fileManager) : m_fileManager(fileManager) {}
    CWBPage(const CWBPage&) = delete;
    CWBPage& operator=(const CWBPage&) = delete;
    ~CWBPage() { Clear(); }

    // The page number, from 1.
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id);
    SIZE GetSize() const { return m_size; }
    void SetSize(SIZE size);
    COLORREF GetBkColor() const { return m_bkColor; }
    void SetBkColor(COLORREF color);

    // Only a shared background is written to the page's XML.
    void SetBackground(const GUID& group, const std::wstring& name, uint32_t pos, uint32_t len, bool shared);
    const GUID& GetBgGuid() const { return m_bgSource.guid; }
    const std::wstring& GetBgName() const { return m_bgSource.name; }
    bool IsBgShared() const { return m_bgShared; }
    // Null without one.
    const CPicObject* GetBackground() const { return m_background.get(); }
    // The background first, then the picture objects.
    std::vector<const CPicObject*> GetPictures() const;

    // Puts the object on top.
    CWBObject& AddObject(std::unique_ptr<CWBObject> object);
    const ObjectList& GetObjects() const { return m_objects; }
    size_t GetObjectCount() const { return m_objects.size(); }
    // Ids may repeat: these two take the lowest object that has it.
    CWBObject* FindObject(uint32_t id) const;
    void RemoveObject(uint32_t id);
    void RemoveObject(const CWBObject& object);
    void DeleteAllObjects();
    // Deletes the background picture too.
    void Clear();
    // Frees what was decoded. The next paint decodes it again.
    void ReleasePictures() const;

    // The first paint pass: the background, then all but texts. The clip is in the page frame, unscaled.
    // Both passes answer false when objects were left out for taking too long.
    bool DrawShapes(Gdiplus::Graphics* graphics, HDC dc, Scale scale, const RECT& clip) const;
    void DrawBackground(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const;
    // The first pass without its background.
    bool DrawObjects(Gdiplus::Graphics* graphics, HDC dc, Scale scale, const RECT& clip) const;
    // The second pass, in the display frame.
    bool DrawTexts(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const;
    // The same two passes for an export, which spends a grace of its own rather than the page's, so that
    // what a paint has spent does not leave an export without, nor an export the screen. `drawnInstead`
    // answers true for an object that it drew itself.
    using ObjectDrawer = std::function<bool(const CWBObject& object)>;
    bool DrawObjectsApart(Gdiplus::Graphics* graphics, HDC dc, Scale scale, const RECT& clip,
                          const ObjectDrawer& drawnInstead, DrawingGrace& grace) const;
    bool DrawTextsApart(Gdiplus::Graphics* graphics, HDC dc, Scale scale, DrawingGrace& grace) const;

    // Topmost first; a band as small as a click takes one only. Texts are tested against `displayBand`.
    std::vector<CWBObject*> CollectHits(const RECT& band, const RECT& displayBand) const;

    // Skips a broken background and broken objects.
    bool LoadXml(const TiXmlElement& element);
    bool LoadBgXml(const TiXmlElement& element);
    // Adds the object on top. Null when the element is broken.
    CWBObject* LoadObjectXml(const TiXmlElement& element);
    bool SaveXml(TiXmlElement& element) const;
    bool FromXmlString(const std::string& xml);
    // Empty when the page cannot be saved.
    std::string ToXmlString() const;

    // Of the last change of any kind.
    Revision GetRevision() const { return std::max({m_additionRevision, m_editRevision, m_groundRevision}); }
    // Of the last change to an object on the page, or removal of one. Adding on top does not count.
    Revision GetEditRevision() const { return m_editRevision; }
    // Of the last change to what lies under the objects. No two pages share one.
    Revision GetGroundRevision() const { return m_groundRevision; }
    // Shared by every pass over the page, whatever it draws on.
    DrawingGrace& GetDrawingGrace() const { return m_grace; }

private:
    IWMultiFileManager* m_fileManager;
    ObjectList m_objects;
    std::vector<CWBObject*> m_texts;  // Spares every paint a walk over a crowded page.
    SIZE m_size{};
    int32_t m_id = 0;
    PictureSource m_bgSource;
    bool m_bgShared = false;
    std::unique_ptr<CPicObject> m_background;
    COLORREF m_bkColor = RGB(255, 255, 255);
    Revision m_additionRevision = 0;
    Revision m_editRevision = 0;
    Revision m_groundRevision = NewRevision();
    mutable DrawingGrace m_grace;
};
