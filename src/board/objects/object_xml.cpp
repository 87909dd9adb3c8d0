/*
 * Reads and writes the positions, point lists, frames and line attributes of objects as XML. Lists
 * are built from single positions, and a frame is read as a list of two. Readers return nothing, a
 * shorter list or false when a value is missing, so callers must check before use.
 */
#include "board/objects/object_xml.h"
#include "zelo/shared_doc_names.h"

std::optional<POINT> ReadPosition(const TiXmlElement& element) {
    const auto x = ReadInt(element, DocAttribute::X);
    const auto y = ReadInt(element, DocAttribute::Y);
    if (!x || !y) return std::nullopt;
    return POINT{*x, *y};
}

void WritePosition(TiXmlElement& element, POINT point) {
    WriteInt(element, DocAttribute::X, point.x);
    WriteInt(element, DocAttribute::Y, point.y);
}

std::vector<POINT> ReadPoints(const TiXmlElement& element, size_t maxCount) {
    std::vector<POINT> points;
    // Siblings are walked whatever their name; one without a position or an id ends the list. If
    // the third of five points lacks its Y, two are returned.
    for (const TiXmlElement* child = element.FirstChildElement(DocContent::Point);
         child && points.size() < maxCount; child = child->NextSiblingElement()) {
        const auto point = ReadPosition(*child);
        if (!point || !child->Attribute(DocContent::PointId)) break;
        points.push_back(*point);
    }
    return points;
}

void WritePoints(TiXmlElement& element, std::span<const POINT> points) {
    int32_t number = 0;
    for (const POINT point : points) {
        TiXmlElement& child = AppendChild(element, DocContent::Point);
        // Ids count from 1. Reading only requires that one is there; the order of the elements
        // decides.
        WriteInt(child, DocContent::PointId, ++number);
        WritePosition(child, point);
    }
}

std::optional<RECT> ReadFrame(const TiXmlElement& element) {
    // Further points are ignored, while a single one gives no frame.
    const auto corners = ReadPoints(element, 2);
    if (corners.size() != 2) return std::nullopt;
    return RectBetween(corners[0], corners[1]);
}

bool ReadLineAttributes(const TiXmlElement& element, CWBObject& object) {
    const auto style = ReadInt(element, DocContent::LineStyle);
    const auto width = ReadInt(element, DocContent::LineWidth);
    const auto color = ReadInt(element, DocContent::LineColor);
    // All three are checked before the first setter runs, so the object is never half changed.
    if (!style || !width || !color) return false;
    object.SetLineStyle(static_cast<uint8_t>(*style));
    object.SetLineWidth(static_cast<uint8_t>(*width));
    object.SetLineColor(*color);
    return true;
}

void WriteLineAttributes(TiXmlElement& element, const CWBObject& object) {
    WriteInt(element, DocContent::LineStyle, object.GetLineStyle());
    WriteInt(element, DocContent::LineWidth, object.GetLineWidth());
    WriteInt(element, DocContent::LineColor, object.GetLineColor());
}
