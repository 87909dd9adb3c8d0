#include "board/objects/pic_object.h"

#include "board/objects/drawing_styles.h"
#include "board/objects/figure.h"
#include "board/objects/object_id.h"
#include "board/objects/object_xml.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "board/objects/reduced_picture.h"
#include "board/ports/multi_file_manager.h"
#include "classlib/gdi.h"
#include "classlib/memory_stream.h"

#include <olectl.h>
#include "zelo/shared_doc_names.h"

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
// GDI+ may copy all the pixels that it is asked to draw, visible or not.
constexpr uint64_t kMaxPixelsDrawnWhole = 1 << 24;
// A metafile is played over all of its target, seen or not, and the platform's work grows with the target:
// curves are flattened and fills walked at its size. A peer's zoom can ask for millions of pixels a side.
// This is more than four times an A4 page of 300 dpi, either way.
constexpr LONG kMaxPlayedSide = 1 << 14;

// The pictures that hold decoded pixels, the one that was used longest ago first.
std::vector<const CPicObject*> g_decoded;
// Those that the running pass has loaded.
std::vector<const CPicObject*> g_held;
// The files that the running pass has looked at, so that many pictures of one file look once.
struct LookedAt {
    const IWMultiFileManager* files;
    PictureSource source;
    std::optional<FileStamp> stamp;
};
std::vector<LookedAt> g_lookedAt;
int g_passDepth = 0;
PicturePass::Kind g_passKind = PicturePass::Kind::Paint;
bool g_passLeftOut = false;

uint64_t DecodedBytes() {
    uint64_t bytes = 0;
    for (const CPicObject* picture : g_decoded) bytes += picture->GetDecodeCost().memoryBytes;
    return bytes;
}

// All of them together may take what the largest may. Those that have to go are decoded again when drawn.
// False, releasing none, when those that the pass holds leave too little.
bool MakeRoomFor(uint64_t bytes) {
    uint64_t held = bytes;
    for (const CPicObject* picture : g_held) held += picture->GetDecodeCost().memoryBytes;
    if (held > picture_cost::kMaxMemoryBytes) return false;
    uint64_t total = bytes + DecodedBytes();
    for (size_t i = 0; total > picture_cost::kMaxMemoryBytes && i < g_decoded.size();) {
        const CPicObject* picture = g_decoded[i];
        if (PicturePass::Holds(*picture)) {
            ++i;
            continue;
        }
        total -= picture->GetDecodeCost().memoryBytes;
        picture->ReleasePicture();
    }
    return true;
}

bool IsHuge(Gdiplus::Image& image) {
    return uint64_t{image.GetWidth()} * image.GetHeight() > kMaxPixelsDrawnWhole;
}

// The pixels of a picture that the graphics can show, with a rim for the smoothing to draw on.
RECT GetVisiblePart(const Gdiplus::Graphics& graphics, const Gdiplus::Rect& target, const RECT& whole) {
    constexpr LONG kRim = 8;
    Gdiplus::RectF visible;
    if (target.IsEmptyArea() || graphics.GetVisibleClipBounds(&visible) != Gdiplus::Ok) return whole;
    visible.Inflate(kRim, kRim);
    const auto pixelAt = [&](double x, double y) {
        return POINT{Truncated((x - target.X) * whole.right / target.Width),
                     Truncated((y - target.Y) * whole.bottom / target.Height)};
    };
    const RECT part =
        RectBetween(pixelAt(visible.X, visible.Y), pixelAt(visible.GetRight(), visible.GetBottom()));
    return Intersection(Inflated(part, kRim), whole);
}

// What is too large is left as paper, so that the rest of the page shows. A metafile is played whole at each
// draw, however little of it the clip lets show, and a page's background is drawn without an allowance: one
// that would take too long at this size is not played.
bool IsPlayable(bool raster, const PictureCost& cost, const RECT& target) {
    if (raster) return true;
    const SIZE size = Extent(target);
    return size.cx <= kMaxPlayedSide && size.cy <= kMaxPlayedSide &&
           PlaybackCostOver(cost, static_cast<double>(size.cx) * size.cy, size.cy) <=
               picture_cost::kMaxPlaybackWork;
}

}  // namespace

// One of the two pictures, whichever was asked for last.
struct CPicObject::Decoded {
    ComPtr<IStream> stream;  // The image goes on reading from it.
    bool raster = false;
    std::unique_ptr<Gdiplus::Image> image;  // A Bitmap for a raster file.
    std::unique_ptr<Gdiplus::Bitmap> reduced;
    ComPtr<IPicture> olePicture;

    // The image, or the small copy of a huge one when that has pixels enough for the target.
    Gdiplus::Image& ImageFor(const Gdiplus::Rect& target) {
        if (!raster || !IsHuge(*image)) return *image;
        const SIZE size = {static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
        const int factor = GetReductionFactor(size);
        if (target.Width > size.cx / factor || target.Height > size.cy / factor) return *image;
        if (!reduced) reduced = MakeReducedPicture(static_cast<Gdiplus::Bitmap&>(*image), factor);
        return reduced ? *reduced : *image;
    }
};

PicturePass::PicturePass(Kind kind) {
    if (g_passDepth++ > 0) return;
    g_passKind = kind;
    g_passLeftOut = false;
}

PicturePass::~PicturePass() {
    if (--g_passDepth > 0) return;
    g_held.clear();
    g_lookedAt.clear();
}

bool PicturePass::Holds(const CPicObject& picture) {
    return std::ranges::find(g_held, &picture) != g_held.end();
}

void PicturePass::Hold(const CPicObject& picture) {
    if (g_passDepth > 0 && !IsExport() && !Holds(picture)) g_held.push_back(&picture);
}

bool PicturePass::IsExport() {
    return g_passDepth > 0 && g_passKind == Kind::Export;
}

void PicturePass::NoteLeftOut() {
    if (g_passDepth > 0) g_passLeftOut = true;
}

bool PicturePass::LeftSomeOut() const {
    return g_passLeftOut;
}

CPicObject::CPicObject(IWMultiFileManager* fileManager)
    : CEightPtObject(WBObjectType::Picture), m_fileManager(fileManager) {}

CPicObject::~CPicObject() {
    ReleasePicture();
    if (m_fileManager && m_source) m_fileManager->RemoveFileUser(m_source->guid);
}

void CPicObject::SetProvider(IWMultiFileManager* fileManager) {
    Bind(fileManager, m_source);
}

void CPicObject::SetSource(const GUID& guid, const std::wstring& name, uint32_t pos, uint32_t len) {
    Bind(m_fileManager, PictureSource{guid, name, pos, len});
}

const PictureSource& CPicObject::GetSource() const {
    static const PictureSource kNone;
    return m_source ? *m_source : kNone;
}

void CPicObject::InitPicture(const GUID& guid, const std::wstring& name, uint32_t len, uint16_t width,
                             uint16_t height) {
    SetId(NewObjectId());
    SetSource(guid, name, 0, len);
    SetFrameRect({0, 0, width, height});
}

bool CPicObject::LoadPicture() const {
    if (m_decoded && m_decoded->image) {
        std::erase(g_decoded, this);
        g_decoded.push_back(this);
        PicturePass::Hold(*this);
        return true;
    }
    return Decode(PictureRefusal::GdiPlus, [](Decoded& decoded, uint32_t /*length*/) {
        IStream* stream = decoded.stream.Get();
        decoded.image = decoded.raster ? std::make_unique<Gdiplus::Bitmap>(stream, TRUE)
                                       : std::make_unique<Gdiplus::Image>(stream, TRUE);
        return decoded.image && decoded.image->GetLastStatus() == Gdiplus::Ok;
    });
}

bool CPicObject::LoadOlePicture() const {
    if (m_decoded && m_decoded->olePicture) return true;
    return Decode(PictureRefusal::Ole, [](Decoded& decoded, uint32_t length) {
        return SUCCEEDED(
            OleLoadPicture(decoded.stream.Get(), length, TRUE, IID_IPicture, &decoded.olePicture));
    });
}

bool CPicObject::Decode(PictureRefusal step, Decoder decoder) const {
    m_lastReadBytes = 0;
    if (!m_fileManager) return false;
    // Until pictures are released, so that those that fit are not decoded in turn with this one. An export
    // releases what it has drawn instead.
    const uint64_t own = m_decodeCost.memoryBytes;
    if (m_roomWanted > 0 && !PicturePass::IsExport() &&
        DecodedBytes() - own + m_roomWanted > picture_cost::kMaxMemoryBytes) {
        PicturePass::NoteLeftOut();
        return false;
    }
    // Taken before the reading, so that a file that changes meanwhile is tried again.
    const auto file = GetFileStamp();
    if (file && IsPictureRefused(*file, GetSource(), step)) return false;
    GlobalMemory memory = ReadBytes();
    if (!memory) return false;
    // Every picture that names the same bytes knows of their refusal. Also a large picture may fail only
    // in its last row.
    const auto refuse = [&](PictureRefusal by) {
        if (file) NotePictureRefused(*file, GetSource(), by);
        return false;
    };

    auto decoded = std::make_unique<Decoded>();
    std::optional<PictureCost> cost;
    {
        const LockedGlobal locked(memory);
        const ByteSpan bytes = locked.Span<const uint8_t>();
        m_lastReadBytes = bytes.size();
        decoded->raster = IsRasterPicture(bytes);
        cost = PriceDecoding(bytes);
    }
    if (!cost) return refuse(PictureRefusal::Price);
    // The stream takes the bytes as they were read, so that the file is held once.
    decoded->stream = CreateMemoryStream(std::move(memory));
    if (!decoded->stream) return false;
    ReleasePicture();
    if (!MakeRoomFor(cost->memoryBytes)) {
        m_roomWanted = cost->memoryBytes;
        PicturePass::NoteLeftOut();
        return false;
    }
    m_roomWanted = 0;
    m_decodeCost = *cost;

    if (!decoder(*decoded, GetSource().len)) return refuse(step);
    g_decoded.push_back(this);
    PicturePass::Hold(*this);
    m_decoded = std::move(decoded);
    return true;
}

std::optional<FileStamp> CPicObject::GetFileStamp() const {
    if (!m_fileManager) return std::nullopt;
    const PictureSource& source = GetSource();
    const auto looked = std::ranges::find_if(g_lookedAt, [&](const LookedAt& file) {
        return file.files == m_fileManager && file.source == source;
    });
    if (looked != g_lookedAt.end()) return looked->stamp;
    auto stamp = m_fileManager->GetFileStamp(source.guid, source.name, source.pos, source.len);
    if (g_passDepth > 0) g_lookedAt.push_back({m_fileManager, source, stamp});
    return stamp;
}

GlobalMemory CPicObject::ReadBytes() const {
    if (!m_fileManager) return {};
    const PictureSource& source = GetSource();
    return m_fileManager->LoadFileData(source.guid, source.name, source.pos, source.len);
}

std::optional<PictureCost> CPicObject::GetDecodePrice() const {
    if (IsLoaded()) return m_decodeCost;
    m_lastReadBytes = 0;
    const auto file = GetFileStamp();
    if (file && IsPictureRefused(*file, GetSource(), PictureRefusal::GdiPlus)) return std::nullopt;
    const GlobalMemory memory = ReadBytes();
    if (!memory) return std::nullopt;
    const LockedGlobal locked(memory);
    const ByteSpan bytes = locked.Span<const uint8_t>();
    m_lastReadBytes = bytes.size();
    auto cost = PriceDecoding(bytes);
    if (!cost && file) NotePictureRefused(*file, GetSource(), PictureRefusal::Price);
    return cost;
}

void CPicObject::ReleasePicture() const {
    if (m_decoded) std::erase(g_decoded, this);
    std::erase(g_held, this);
    m_decoded.reset();
    m_decodeCost = {};
}

ToolResult CPicObject::OnLButtonDown(POINT point) {
    if (!CanStartGesture()) return ToolResult::Discard;
    SetFrameRect(RectBetween(point, point));
    return ToolResult::Commit;
}

bool CPicObject::ReadContent(const TiXmlElement& element) {
    const TiXmlElement* stream = element.FirstChildElement(DocContent::Stream);
    auto source = stream ? ReadPictureSource(*stream) : std::nullopt;
    const auto frame = ReadFrame(element);
    if (!source || !frame) return false;
    Bind(m_fileManager, std::move(source));
    SetFrameRect(*frame);
    return true;
}

bool CPicObject::WriteContent(TiXmlElement& element) const {
    if (!WritePictureSource(AppendChild(element, DocContent::Stream), GetSource())) return false;
    WriteFrame(element);
    return true;
}

void CPicObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC /*dc*/, Scale scale) const {
    if (!LoadPicture()) return;
    const Gdiplus::Rect target = ToRect(GetTargetRect(scale));
    Gdiplus::Image& image = m_decoded->ImageFor(target);
    const Gdiplus::SolidBrush paper(ToColor(kPaper));
    graphics.FillRectangle(&paper, target);
    if (!IsPlayable(m_decoded->raster, m_decodeCost, GetTargetRect(scale))) return;

    const auto width = static_cast<INT>(image.GetWidth());
    const auto height = static_cast<INT>(image.GetHeight());
    const RECT whole = {0, 0, width, height};
    const bool inPart = m_decoded->raster && IsHuge(image) && &image == m_decoded->image.get();
    const Gdiplus::Rect part = ToRect(inPart ? GetVisiblePart(graphics, target, whole) : whole);
    if (part.IsEmptyArea()) return;
    ++m_draws;
    if (width == target.Width && height == target.Height) {
        const Gdiplus::Rect moved(target.X + part.X, target.Y + part.Y, part.Width, part.Height);
        graphics.DrawImage(&image, moved, part.X, part.Y, part.Width, part.Height, Gdiplus::UnitPixel);
        return;
    }
    const auto across = [&](double pixels) { return pixels * target.Width / width; };
    const auto down = [&](double pixels) { return pixels * target.Height / height; };
    const Gdiplus::RectF stretched(ToFigurePoint(target.X + across(part.X), target.Y + down(part.Y)),
                                   Gdiplus::SizeF(across(part.Width), down(part.Height)));
    graphics.DrawImage(&image, stretched, part.X, part.Y, part.Width, part.Height, Gdiplus::UnitPixel);
}

void CPicObject::DrawWithGdi(HDC dc, Scale scale) const {
    if (!LoadOlePicture()) return;
    IPicture& picture = *m_decoded->olePicture.Get();
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture.get_Width(&width);
    picture.get_Height(&height);

    const ScopedDCState state(dc);
    if (OLE_HANDLE palette = 0; SUCCEEDED(picture.get_hPal(&palette)) && palette) {
        SelectPalette(dc, static_cast<HPALETTE>(LongToHandle(palette)), FALSE);
        RealizePalette(dc);
    }
    const RECT target = GetTargetRect(scale);
    FillSolidRect(dc, target, kPaper);
    if (!IsPlayable(m_decoded->raster, m_decodeCost, target)) return;
    picture.Render(dc, target.left, target.top, Width(target), Height(target), 0, height, width,
                   Difference(0, height), nullptr);
}

void CPicObject::Bind(IWMultiFileManager* fileManager, std::optional<PictureSource> source) {
    // A peer's move names the same file again, which need not be decoded again.
    if (fileManager == m_fileManager && source == m_source) return;
    // In this order, so that a group that both name is never without a user.
    if (fileManager && source) fileManager->AddFileUser(source->guid);
    if (m_fileManager && m_source) m_fileManager->RemoveFileUser(m_source->guid);
    m_fileManager = fileManager;
    Change(m_source) = std::move(source);
    m_roomWanted = 0;
    ReleasePicture();
}

RECT CPicObject::GetTargetRect(Scale scale) const {
    const RECT frame = GetFrameRect();
    return Moved(RectAt({}, Scaled(Extent(frame), scale)), Scaled(TopLeft(frame), scale));
}
