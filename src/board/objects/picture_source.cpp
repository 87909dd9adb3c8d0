#include "board/objects/picture_source.h"

#include "foundation/text.h"
#include "foundation/xml.h"
#include "zelo/file_names.h"
#include "zelo/object_rule.h"
#include "zelo/shared_doc_names.h"

std::optional<PictureSource> ReadPictureSource(const TiXmlElement& element) {
    auto fields = ReadPictureSourceFields(element);
    const auto guid = fields ? GuidFromText(FromUtf8(fields->guid)) : std::nullopt;
    if (!guid) return std::nullopt;
    return PictureSource{*guid, std::move(fields->name), static_cast<uint32_t>(fields->pos),
                         static_cast<uint32_t>(fields->len)};
}

bool WritePictureSource(TiXmlElement& element, const PictureSource& source) {
    if (source.name.size() > kMaxFileNameLength) return false;
    WriteGuid(element, DocAttribute::Guid, source.guid);
    WriteText(element, DocContent::FileName, source.name);
    WriteInt(element, DocContent::Position, source.pos);
    WriteInt(element, DocContent::Length, source.len);
    return true;
}
