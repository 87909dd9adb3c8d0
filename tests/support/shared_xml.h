// Pieces of a meeting's shared document, written out by hand.
#pragma once

#include <string>

// Both points get the same `y`, so the line is level, from X 10 to X 110.
inline std::string LineXml(int id, int y = 20) {
    const std::string row = std::to_string(y);
    return R"(<Obj ID=")" + std::to_string(id) +
           R"(" Type="1" LS="0" LW="4" LC="255"><Pt Id="1" X="10" Y=")" + row +
           R"(" /><Pt Id="2" X="110" Y=")" + row + R"(" /></Obj>)";
}

inline std::string StrokeXml(int id, int points) {
    std::string xml = R"(<Obj ID=")" + std::to_string(id) + R"(" Type="3" LS="0" LW="2" LC="0">)";
    // Point ids count from 1. The remainders keep any number of points within the 800 by 600 of
    // DocXml: the point at i = 100 has Id 101, X 100 and Y 200, as 700 % 500 is 200.
    for (int i = 0; i < points; ++i) {
        xml += R"(<Pt Id=")" + std::to_string(i + 1) + R"(" X=")" + std::to_string(i % 700) + R"(" Y=")" +
               std::to_string(i * 7 % 500) + R"(" />)";
    }
    return xml + "</Obj>";
}

// A picture of the group's file "a.png".
inline std::string PictureXml(int id, const std::string& group) {
    return R"(<Obj ID=")" + std::to_string(id) + R"(" Type="10"><Stream Guid=")" + group +
           R"(" Name="a.png" Pos="0" Len="9" /><Pt Id="1" X="0" Y="0" /><Pt Id="2" X="9" Y="9" /></Obj>)";
}

// `children` goes in as it is, so it must be finished XML. The count is not derived from it: by
// default the document claims three pages and has no Page element.
inline std::string DocXml(int pageCount = 3, const std::string& children = "") {
    return R"(<Doc Count=")" + std::to_string(pageCount) + R"(" Width="800" Height="600" Type="1">)" +
           children + "</Doc>";
}

inline std::string PageXml(int page, const std::string& children) {
    return R"(<Page Id=")" + std::to_string(page) + R"(">)" + children + "</Page>";
}

// On page 1 at zoom 100. Of two children with one name the first counts, so `first` can change that.
inline std::string ItemXml(int id, const std::string& doc = DocXml(), const std::string& first = "") {
    // `first` stands ahead of the other children. With <Tool Sel="2" Zoom="50" /> there, page 2 at
    // zoom 50 counts, and the Tool written below is passed over.
    const std::string number = std::to_string(id);
    return R"(<WBItem ID=")" + number + R"(" Name="Board )" + number + R"(">)" + first +
           R"(<FileList /><Tool Sel="1" Zoom="100" />)" + doc + "</WBItem>";
}

inline std::string SelectionXml(int id) {
    return R"(<WBSel Sel=")" + std::to_string(id) + R"(" />)";
}
