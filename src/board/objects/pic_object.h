// A picture file stretched into a frame. It is decoded when first drawn.
#pragma once

#include <memory>

#include "board/objects/decoded_pictures.h"
#include "board/objects/eight_pt_object.h"
#include "board/objects/picture_formats/picture_walk.h"
#include "board/objects/picture_source.h"
#include "board/objects/refused_pictures.h"
#include "classlib/handles.h"

class IWMultiFileManager;

// With a file manager and a source it counts as a user of its file group, so the manager must outlive it.
class CPicObject : public CEightPtObject {
public:
    explicit CPicObject(IWMultiFileManager* fileManager = nullptr);
    ~CPicObject() override;

    void SetProvider(IWMultiFileManager* fileManager);
    void SetSource(const GUID& guid, const std::wstring& name, uint32_t pos, uint32_t len);
    const PictureSource& GetSource() const;
    // Takes a new id, a whole file and a frame at the origin.
    void InitPicture(const GUID& guid, const std::wstring& name, uint32_t len, uint16_t width,
                     uint16_t height);

    // Decodes the picture for GDI+ unless that is done. False while its bytes are missing, no picture or
    // too large a one. Other pictures may be released to make room, but none that a pass holds; one that
    // found no room is not read again while the decoded pictures take it.
    bool LoadPicture() const;
    // The same for drawing with GDI.
    bool LoadOlePicture() const;
    bool IsLoaded() const { return m_decoded != nullptr; }
    // The copy that it draws, which other pictures of the same bytes share. Null while it is not loaded.
    const DecodedPicture* GetDecoded() const { return m_decoded; }
    void ReleasePicture() const;
    // Whether its decoded raster picture is drawn pixel for pixel at that scale, which costs the platform a
    // small part of a stretch. False while it is not decoded.
    bool IsDrawnAtItsOwnSize(Scale scale) const;
    // What decoding would cost, found without decoding: what it took once decoded. Nothing while its bytes
    // are missing or when GDI+ would refuse them.
    std::optional<PictureCost> GetDecodePrice() const;
    // What decoding took, whether it succeeded or not, with the file's bytes counted in. None once released.
    const PictureCost& GetDecodeCost() const { return m_decodeCost; }
    // The bytes of the file that the last attempt to decode or price it read, whether it succeeded or not.
    uint64_t GetLastReadBytes() const { return m_lastReadBytes; }
    // How often its picture was drawn, each time whole for a metafile, in its whole life.
    uint64_t GetDrawCount() const { return m_draws; }
    // The pixels that its draws handed GDI+, which goes through each of them however small the target.
    uint64_t GetDrawnPixels() const { return m_drawnPixels; }

    ToolResult OnLButtonDown(POINT point) override;
    ToolResult OnMouseMove(POINT /*point*/) override { return ToolResult::Commit; }
    ToolResult OnLButtonUp(POINT /*point*/) override { return ToolResult::Commit; }

protected:
    bool ReadContent(const TiXmlElement& element) override;
    bool WriteContent(TiXmlElement& element) const override;
    void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const override;
    void DrawWithGdi(HDC dc, Scale scale) const override;

private:
    using Decoder = bool (*)(DecodedPicture& decoded, uint32_t length);

    bool Decode(PictureDecoder kind, Decoder decoder) const;
    void Use(DecodedPicture& decoded) const;
    std::optional<FileStamp> GetFileStamp() const;
    GlobalMemory ReadBytes() const;
    void Bind(IWMultiFileManager* fileManager, std::optional<PictureSource> source);
    RECT GetTargetRect(Scale scale) const;

    IWMultiFileManager* m_fileManager;
    std::optional<PictureSource> m_source;
    mutable DecodedPicture* m_decoded = nullptr;  // Shared; the last user to let go frees it.
    mutable PictureCost m_decodeCost;
    mutable uint64_t m_lastReadBytes = 0;
    mutable uint64_t m_draws = 0;
    mutable uint64_t m_drawnPixels = 0;
    mutable uint64_t m_roomWanted = 0;  // Bytes, since the last attempt found no room for them.
};
