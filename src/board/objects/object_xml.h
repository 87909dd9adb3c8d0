// The pieces of an "Obj" element that several kinds of object share.
#pragma once

#include <optional>
#include <vector>

#include "board/objects/wb_object.h"
#include "foundation/xml.h"

// "X" and "Y".
std::optional<POINT> ReadPosition(const TiXmlElement& element);
void WritePosition(TiXmlElement& element, POINT point);

// From the first "Pt" child on, up to the first element that is no point.
std::vector<POINT> ReadPoints(const TiXmlElement& element, size_t maxCount);
void WritePoints(TiXmlElement& element, std::span<const POINT> points);
// The first two points as corners.
std::optional<RECT> ReadFrame(const TiXmlElement& element);

// "LS", "LW" and "LC". A failed read changes nothing.
bool ReadLineAttributes(const TiXmlElement& element, CWBObject& object);
void WriteLineAttributes(TiXmlElement& element, const CWBObject& object);
