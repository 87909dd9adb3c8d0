#include "board/objects/picture_source.h"

#include "foundation/paths.h"
#include "foundation/xml.h"
#include "zelo/shared_doc_names.h"

std::optional<PictureSource> ReadPictureSource(const TiXmlElement& element) {
    const auto guid = ReadGuid(element, DocAttribute::Guid);
    const char* nameText = element.Attribute(DocContent::FileName);
    auto name = nameText ? PlainFileNameFromUtf8(nameText) : std::nullopt;
    const auto pos = ReadInt(element, DocContent::Position);
    const auto len = ReadInt(element, DocContent::Length);
    if (!guid || !name || !pos || !len) return std::nullopt;
    return PictureSource{*guid, std::move(*name), static_cast<uint32_t>(*pos), static_cast<uint32_t>(*len)};
}

bool WritePictureSource(TiXmlElement& element, const PictureSource& source) {
    if (source.name.size() > kMaxFileNameLength) return false;
    WriteGuid(element, DocAttribute::Guid, source.guid);
    WriteText(element, DocContent::FileName, source.name);
    WriteInt(element, DocContent::Position, source.pos);
    WriteInt(element, DocContent::Length, source.len);
    return true;
}
