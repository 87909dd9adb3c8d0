#include "board/objects/object_xml.h"

std::optional<POINT> ReadPosition(const TiXmlElement& element) {
    const auto x = ReadInt(element, "X");
    const auto y = ReadInt(element, "Y");
    if (!x || !y) return std::nullopt;
    return POINT{*x, *y};
}

void WritePosition(TiXmlElement& element, POINT point) {
    WriteInt(element, "X", point.x);
    WriteInt(element, "Y", point.y);
}

std::vector<POINT> ReadPoints(const TiXmlElement& element, size_t maxCount) {
    std::vector<POINT> points;
    for (const TiXmlElement* child = element.FirstChildElement("Pt"); child && points.size() < maxCount;
         child = child->NextSiblingElement()) {
        const auto point = ReadPosition(*child);
        if (!point || !child->Attribute("Id")) break;
        points.push_back(*point);
    }
    return points;
}

void WritePoints(TiXmlElement& element, std::span<const POINT> points) {
    int32_t number = 0;
    for (const POINT point : points) {
        TiXmlElement& child = AppendChild(element, "Pt");
        WriteInt(child, "Id", ++number);
        WritePosition(child, point);
    }
}

std::optional<RECT> ReadFrame(const TiXmlElement& element) {
    const auto corners = ReadPoints(element, 2);
    if (corners.size() != 2) return std::nullopt;
    return RectBetween(corners[0], corners[1]);
}

bool ReadLineAttributes(const TiXmlElement& element, CWBObject& object) {
    const auto style = ReadInt(element, "LS");
    const auto width = ReadInt(element, "LW");
    const auto color = ReadInt(element, "LC");
    if (!style || !width || !color) return false;
    object.SetLineStyle(static_cast<uint8_t>(*style));
    object.SetLineWidth(static_cast<uint8_t>(*width));
    object.SetLineColor(*color);
    return true;
}

void WriteLineAttributes(TiXmlElement& element, const CWBObject& object) {
    WriteInt(element, "LS", object.GetLineStyle());
    WriteInt(element, "LW", object.GetLineWidth());
    WriteInt(element, "LC", object.GetLineColor());
}
