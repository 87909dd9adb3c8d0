#include "board/tools/clipboard.h"

#include <olectl.h>
#include <shellapi.h>

#include <algorithm>

#include "board/document/bmp_file.h"
#include "board/objects/picture_formats/picture_formats.h"

namespace {

using Bytes = std::vector<BYTE>;

// Another program wrote the block, and need not have terminated it.
template <class Char>
std::basic_string<Char> TextOf(const LockedGlobal& block) {
    const std::span<const Char> characters = block.Span<const Char>();
    return {characters.begin(), std::ranges::find(characters, Char{})};
}

std::wstring FromAnsi(const std::string& text) {
    const int size = static_cast<int>(text.size());
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, wide.data(), size));
    return wide;
}

// Empty on failure, and where OLE reports success without writing anything.
Bytes SaveWithOle(PICTDESC description) {
    ComPtr<IPicture> picture;
    ComPtr<IStream> stream;
    LONG written = 0;
    STATSTG status{};
    if (FAILED(OleCreatePictureIndirect(&description, IID_IPicture, FALSE,
                                        reinterpret_cast<void**>(picture.GetAddressOf()))) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf())) ||
        FAILED(picture->SaveAsFile(stream.Get(), TRUE, &written)) ||
        FAILED(stream->Stat(&status, STATFLAG_NONAME)) || FAILED(stream->Seek({}, STREAM_SEEK_SET, nullptr)))
        return {};
    Bytes bytes(status.cbSize.LowPart);
    ULONG read = 0;
    if (bytes.empty() || FAILED(stream->Read(bytes.data(), status.cbSize.LowPart, &read)) ||
        read != bytes.size())
        return {};
    return bytes;
}

Bytes ToEnhancedMetafile(const METAFILEPICT& metafile) {
    Bytes records(GetMetaFileBitsEx(metafile.hMF, 0, nullptr));
    const UINT size = GetMetaFileBitsEx(metafile.hMF, static_cast<UINT>(records.size()), records.data());
    // Converting plays the records, which may come from any program.
    if (size == 0 || !PriceDecoding(ByteSpan(records).first(size))) return {};
    const UniqueHandle<HENHMETAFILE, DeleteEnhMetaFile> enhanced(
        SetWinMetaFileBits(size, records.data(), nullptr, &metafile));
    Bytes bytes(GetEnhMetaFileBits(enhanced, 0, nullptr));
    bytes.resize(GetEnhMetaFileBits(enhanced, static_cast<UINT>(bytes.size()), bytes.data()));
    return bytes;
}

bool WriteNewFile(const std::wstring& path, const Bytes& bytes) {
    CFile file = bytes.empty() ? CFile() : CFile::CreateNew(path);
    if (!file) return false;
    if (file.Write(bytes.data(), bytes.size())) return true;
    file.Close();
    DeleteFileW(path.c_str());
    return false;
}

bool SaveBitmap(HBITMAP bitmap, const std::wstring& path) {
    const Bytes bytes =
        SaveWithOle({.cbSizeofstruct = sizeof(PICTDESC), .picType = PICTYPE_BITMAP, .bmp = {bitmap}});
    return bytes.empty() ? WriteBmpFile(bitmap, path) : WriteNewFile(path, bytes);
}

bool SaveMetafile(const LockedGlobal& block, const std::wstring& path) {
    const auto records = block.Span<const METAFILEPICT>();
    if (records.empty()) return false;
    const METAFILEPICT& metafile = records.front();
    const Bytes bytes = SaveWithOle({.cbSizeofstruct = sizeof(PICTDESC),
                                     .picType = PICTYPE_METAFILE,
                                     .wmf = {metafile.hMF, metafile.xExt, metafile.yExt}});
    return WriteNewFile(path, bytes.empty() ? ToEnhancedMetafile(metafile) : bytes);
}

}  // namespace

CClipboard::~CClipboard() {
    if (m_open) CloseClipboard();
}

std::vector<UINT> CClipboard::GetFormats() const {
    std::vector<UINT> formats;
    for (UINT format = 0; m_open && (format = EnumClipboardFormats(format)) != 0;) formats.push_back(format);
    return formats;
}

std::optional<std::wstring> CClipboard::GetText() const {
    if (const HANDLE wide = GetData(CF_UNICODETEXT)) return TextOf<wchar_t>(LockedGlobal(wide));
    if (const HANDLE ansi = GetData(CF_TEXT)) return FromAnsi(TextOf<char>(LockedGlobal(ansi)));
    return std::nullopt;
}

std::vector<std::wstring> CClipboard::GetDroppedFiles() const {
    constexpr UINT kAskForCount = 0xFFFFFFFF;
    const auto drop = static_cast<HDROP>(GetData(CF_HDROP));
    std::vector<std::wstring> paths(drop ? DragQueryFileW(drop, kAskForCount, nullptr, 0) : 0);
    for (UINT i = 0; i < paths.size(); ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        paths[i].resize(length);
        DragQueryFileW(drop, i, paths[i].data(), length + 1);
    }
    return paths;
}

bool CClipboard::SaveClipboardPicture(UINT format, const std::wstring& path) const {
    const HANDLE data = GetData(format);
    if (!data || path.empty()) return false;
    if (format == CF_BITMAP) return SaveBitmap(static_cast<HBITMAP>(data), path);
    return format == CF_METAFILEPICT && SaveMetafile(LockedGlobal(data), path);
}
