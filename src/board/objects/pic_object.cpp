#include "board/objects/pic_object.h"

#include "board/objects/drawing_styles.h"
#include "board/objects/figure.h"
#include "board/objects/object_id.h"
#include "board/objects/object_xml.h"
#include "board/objects/picture_formats/picture_costs.h"
#include "board/objects/picture_formats/picture_formats.h"
#include "board/ports/multi_file_manager.h"
#include "classlib/gdi.h"
#include "classlib/memory_stream.h"

#include <olectl.h>
#include "zelo/shared_doc_names.h"

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);

// A metafile is played over all of its target, seen or not, and the platform's work grows with the target:
// curves are flattened and fills walked at its size. A peer's zoom can ask for millions of pixels a side.
// This is more than four times an A4 page of 300 dpi, either way.
constexpr LONG kMaxPlayedSide = 1 << 14;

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
// that would take too long at this size, turned as the transform turns it, is not played.
bool IsPlayable(bool raster, const PictureCost& cost, const RECT& target, const DeviceTurn& turn) {
    if (raster) return true;
    const SIZE size = Extent(target);
    return size.cx <= kMaxPlayedSide && size.cy <= kMaxPlayedSide &&
           PlaybackCostOver(cost, static_cast<double>(size.cx) * size.cy, size.cy, size.cx, turn) <=
               picture_cost::kMaxPlaybackWork;
}

}  // namespace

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
        Use(*m_decoded);
        return true;
    }
    return Decode(PictureDecoder::GdiPlus, [](DecodedPicture& decoded, uint32_t /*length*/) {
        IStream* stream = decoded.stream.Get();
        decoded.image = decoded.raster ? std::make_unique<Gdiplus::Bitmap>(stream, TRUE)
                                       : std::make_unique<Gdiplus::Image>(stream, TRUE);
        return decoded.image && decoded.image->GetLastStatus() == Gdiplus::Ok;
    });
}

bool CPicObject::LoadOlePicture() const {
    if (m_decoded && m_decoded->olePicture) return true;
    return Decode(PictureDecoder::Ole, [](DecodedPicture& decoded, uint32_t length) {
        return SUCCEEDED(
            OleLoadPicture(decoded.stream.Get(), length, TRUE, IID_IPicture, &decoded.olePicture));
    });
}

bool CPicObject::Decode(PictureDecoder kind, Decoder decoder) const {
    m_lastReadBytes = 0;
    if (!m_fileManager) return false;
    // Taken before the reading, so that a file that changes meanwhile is tried again.
    const auto file = GetFileStamp();
    const auto bytes = file ? std::optional(PictureBytes{GetSource(), *file, kind}) : std::nullopt;
    // Every picture that names the same bytes of the file as it stands draws one copy of them.
    if (DecodedPicture* shared = bytes ? FindDecodedPicture(*bytes) : nullptr) {
        if (shared != m_decoded) ReleasePicture();
        Use(*shared);
        m_roomWanted = 0;
        return true;
    }
    // Until pictures are released, so that those that fit are not decoded in turn with this one. An export
    // releases what it has drawn instead.
    if (m_roomWanted > 0 && !PicturePass::IsExport() &&
        DecodedPictureBytesWithout(*this, m_decoded) + m_roomWanted > picture_cost::kMaxMemoryBytes) {
        PicturePass::NoteLeftOut();
        return false;
    }
    if (file && IsPictureRefused(*file, GetSource())) return false;
    // A file written too recently to be remembered as refused is still priced once in a pass.
    PicturePass::LookedAt* looked = PicturePass::FindLookedAt(m_fileManager, GetSource());
    if (looked && looked->priced && !looked->price) return false;
    if (looked && looked->DecoderFailed(kind)) return false;
    GlobalMemory memory = ReadBytes();
    if (!memory) return false;

    auto decoded = std::make_unique<DecodedPicture>();
    std::optional<PictureCost> cost;
    {
        const LockedGlobal locked(memory);
        const ByteSpan span = locked.Span<const uint8_t>();
        m_lastReadBytes = span.size();
        decoded->raster = IsRasterPicture(span);
        cost = PriceDecoding(span);
    }
    if (looked) {
        looked->priced = true;
        looked->price = cost;
    }
    if (!cost) {
        // Every picture that names the same bytes knows of their refusal.
        if (file) NotePictureRefused(*file, GetSource());
        return false;
    }
    // The stream takes the bytes as they were read, so that the file is held once.
    decoded->stream = CreateMemoryStream(std::move(memory));
    if (!decoded->stream) return false;
    ReleasePicture();
    if (!MakeRoomForPicture(cost->memoryBytes)) {
        m_roomWanted = cost->memoryBytes;
        PicturePass::NoteLeftOut();
        return false;
    }
    m_roomWanted = 0;
    m_decodeCost = *cost;
    decoded->cost = *cost;

    // A crowded process may lack the memory at this paint and not at the next, so the failure is kept for
    // this pass only. What the decode cost stays, to be paid from this paint's allowance.
    if (!decoder(*decoded, GetSource().len)) {
        if (looked) looked->DecoderFailed(kind) = true;
        return false;
    }
    m_decoded = &KeepDecodedPicture(*this, std::move(decoded), bytes);
    return true;
}

void CPicObject::Use(DecodedPicture& decoded) const {
    UseDecodedPicture(*this, decoded);
    m_decoded = &decoded;
    m_decodeCost = decoded.cost;
}

std::optional<FileStamp> CPicObject::GetFileStamp() const {
    if (!m_fileManager) return std::nullopt;
    const PictureSource& source = GetSource();
    if (const auto* looked = PicturePass::FindLookedAt(m_fileManager, source)) return looked->stamp;
    auto stamp = m_fileManager->GetFileStamp(source.guid, source.name, source.pos, source.len);
    PicturePass::NoteLookedAt({m_fileManager, source, stamp});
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
    if (file && IsPictureRefused(*file, GetSource())) return std::nullopt;
    if (file) {
        if (const auto* shared = FindDecodedPicture({GetSource(), *file, PictureDecoder::GdiPlus}))
            return shared->cost;
    }
    // Many pictures of one file are priced once in a pass, as an export's are.
    PicturePass::LookedAt* looked = PicturePass::FindLookedAt(m_fileManager, GetSource());
    if (looked && looked->priced) return looked->price;
    const GlobalMemory memory = ReadBytes();
    if (!memory) return std::nullopt;
    const LockedGlobal locked(memory);
    const ByteSpan bytes = locked.Span<const uint8_t>();
    m_lastReadBytes = bytes.size();
    auto cost = PriceDecoding(bytes);
    if (!cost && file) NotePictureRefused(*file, GetSource());
    if (looked) {
        looked->priced = true;
        looked->price = cost;
    }
    return cost;
}

void CPicObject::ReleasePicture() const {
    if (m_decoded) LetGoOfDecodedPicture(*this, *m_decoded);
    m_decoded = nullptr;
    m_decodeCost = {};
}

bool CPicObject::IsDrawnAtItsOwnSize(Scale scale) const {
    if (!m_decoded || !m_decoded->raster || !m_decoded->image) return false;
    const SIZE target = Extent(GetTargetRect(scale));
    return target.cx == static_cast<LONG>(m_decoded->image->GetWidth()) &&
           target.cy == static_cast<LONG>(m_decoded->image->GetHeight());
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

bool CPicObject::IsPlayedAt(const PictureCost& price, Scale scale, const DeviceTurn& turn) const {
    return IsPlayable(price.playbackWork == 0, price, GetTargetRect(scale), turn);
}

void CPicObject::DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC /*dc*/, Scale scale) const {
    if (!LoadPicture()) return;
    const Gdiplus::Rect target = ToRect(GetTargetRect(scale));
    Gdiplus::Image& image = m_decoded->ImageFor(target);
    const Gdiplus::SolidBrush paper(ToColor(kPaper));
    graphics.FillRectangle(&paper, target);
    if (!IsPlayable(m_decoded->raster, m_decodeCost, GetTargetRect(scale), TurnOf(graphics))) return;

    const auto width = static_cast<INT>(image.GetWidth());
    const auto height = static_cast<INT>(image.GetHeight());
    const RECT whole = {0, 0, width, height};
    const bool inPart = m_decoded->raster && IsHugePicture(image) && &image == m_decoded->image.get();
    const Gdiplus::Rect part = ToRect(inPart ? GetVisiblePart(graphics, target, whole) : whole);
    if (part.IsEmptyArea()) return;
    ++m_draws;
    m_drawnPixels += uint64_t{static_cast<UINT>(part.Width)} * static_cast<UINT>(part.Height);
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
    if (!IsPlayable(m_decoded->raster, m_decodeCost, target, TurnOf(dc))) return;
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
