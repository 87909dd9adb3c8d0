#include "board/objects/picture_source.h"

#include "foundation/paths.h"
#include "foundation/xml.h"

std::optional<PictureSource> ReadPictureSource(const TiXmlElement& element) {
    const auto guid = ReadGuid(element, "Guid");
    const char* nameText = element.Attribute("Name");
    auto name = nameText ? PlainFileNameFromUtf8(nameText) : std::nullopt;
    const auto pos = ReadInt(element, "Pos");
    const auto len = ReadInt(element, "Len");
    if (!guid || !name || !pos || !len) return std::nullopt;
    return PictureSource{*guid, std::move(*name), static_cast<uint32_t>(*pos), static_cast<uint32_t>(*len)};
}

bool WritePictureSource(TiXmlElement& element, const PictureSource& source) {
    if (source.name.size() > kMaxFileNameLength) return false;
    WriteGuid(element, "Guid", source.guid);
    WriteText(element, "Name", source.name);
    WriteInt(element, "Pos", source.pos);
    WriteInt(element, "Len", source.len);
    return true;
}
