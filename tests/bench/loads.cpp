/*
 * Builds the benchmark's loads as meeting XML, lists of points and a picture of text. Each
 * generator is seeded with an object's id or the page's width, so equal arguments give equal
 * loads. CrowdMeetingXml writes out the strokes its caller passes in, so CrowdStrokes can supply
 * the same points to the XML and to code that uses them directly. PageSize shrinks in a quick run,
 * and the scribbles and the picture with it, but the crowded page keeps its size.
 */
#include "bench/loads.h"

#include <algorithm>
#include <random>

#include "bench/measure.h"
#include "support/canvas.h"
#include "support/shared_xml.h"
#include "window/base/board_types.h"

namespace {

constexpr int kScribblePoints = 20;

// The leading space lets calls be chained after a tag's name: name ID and value 7 give ' ID="7"'.
std::string Attribute(const std::string& name, int value) {
    return ' ' + name + "=\"" + std::to_string(value) + '"';
}

// Gives 0 to limit - 1, so limit must be positive; zero would divide by zero.
int Below(std::mt19937& random, int limit) {
    return static_cast<int>(random() % limit);
}

}  // namespace

SIZE PageSize() {
    return FullOr(SIZE{1654, 2339}, SIZE{414, 585});
}

std::string ScribbleXml(int id) {
    std::mt19937 random(id);
    // Braces evaluate from left to right, so x is drawn before y on every run. On the full page y
    // stays below 2339 * 2 / 5 = 935.
    POINT point{Below(random, PageSize().cx), Below(random, PageSize().cy * 2 / 5)};
    std::string xml = "<Obj" + Attribute("ID", id) + R"( Type="3" LS="0" LW="3")" +
                      Attribute("LC", Below(random, 1 << 24)) + '>';
    for (int i = 1; i <= kScribblePoints; ++i) {
        xml += "<Pt" + Attribute("Id", i) + Attribute("X", point.x) + Attribute("Y", point.y) + " />";
        // Steps of -4 to 8 drift right by 2 on average, about 38 over the twenty points, while y
        // has no drift.
        point.x += Below(random, 13) - 4;
        point.y += Below(random, 17) - 8;
    }
    return xml + "</Obj>";
}

std::string MeetingXml(int scribbles) {
    std::string objects;
    for (int id = 1; id <= scribbles; ++id) objects += ScribbleXml(id);
    const std::string doc = R"(<Doc Count="1" Type="1")" + Attribute("Width", PageSize().cx) +
                            Attribute("Height", PageSize().cy) + '>' + PageXml(1, objects) + "</Doc>";
    const std::string tool = R"(<Tool Sel="1")" + Attribute("Zoom", ZoomFitWidth) + " />";
    return "<Doc>" + ItemXml(1, doc, tool) + SelectionXml(1) + "</Doc>";
}

std::vector<Stroke> CrowdStrokes(int count) {
    std::vector<Stroke> strokes;
    for (int id = 1; id <= count; ++id) {
        std::mt19937 random(id);
        POINT point{Below(random, kCrowdPageSize.cx), Below(random, kCrowdPageSize.cy)};
        Stroke& stroke = strokes.emplace_back();
        for (int i = 0; i < kScribblePoints; ++i) {
            stroke.push_back(point);
            // Steps of -6 to 6, held to 0 to 600 with both ends included.
            point.x = std::clamp<LONG>(point.x + Below(random, 13) - 6, 0, kCrowdPageSize.cx);
            point.y = std::clamp<LONG>(point.y + Below(random, 13) - 6, 0, kCrowdPageSize.cy);
        }
    }
    return strokes;
}

std::string CrowdMeetingXml(const std::vector<Stroke>& strokes) {
    std::string objects;
    for (size_t i = 0; i < strokes.size(); ++i) {
        objects += "<Obj" + Attribute("ID", static_cast<int>(i + 1)) + R"( Type="3" LS="0")" +
                   Attribute("LW", kCrowdPenWidth) + Attribute("LC", static_cast<int>(kCrowdInk)) + '>';
        for (size_t p = 0; p < strokes[i].size(); ++p) {
            objects += "<Pt" + Attribute("Id", static_cast<int>(p + 1)) + Attribute("X", strokes[i][p].x) +
                       Attribute("Y", strokes[i][p].y) + " />";
        }
        objects += "</Obj>";
    }
    const std::string doc = R"(<Doc Count="1" Type="1")" + Attribute("Width", kCrowdPageSize.cx) +
                            Attribute("Height", kCrowdPageSize.cy) + '>' + PageXml(1, objects) + "</Doc>";
    return "<Doc>" + ItemXml(1, doc) + SelectionXml(1) + "</Doc>";
}

void WritePagePicture(const std::wstring& path) {
    const Canvas page(PageSize(), RGB(250, 246, 235));
    std::mt19937 random(PageSize().cx);
    for (int y = 40; y < PageSize().cy - 40; y += 22) {
        std::wstring line(PageSize().cx / 8, L' ');
        // The string has exactly 14 characters, two of them spaces, so the limit must change with
        // it.
        std::ranges::generate(line, [&] { return L"etaoin shrdlu "[Below(random, 14)]; });
        TextOutW(page.Dc(), 40, y, line.c_str(), static_cast<int>(line.size()));
    }
    page.Save(path);
}
