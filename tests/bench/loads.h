// What the benchmark puts on its boards. The same on every run.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A4 at 200 dots to the inch.
SIZE PageSize();

// Twenty points of scribble, somewhere in the part of the page that the window shows at first.
std::string ScribbleXml(int id);
// A meeting with one board of one page, fitted to the window's width as a picture page is.
std::string MeetingXml(int scribbles);
inline constexpr char kPagePath[] = "WBItem ID=1/Doc/Page Id=1";

// A page of 600 x 600 at 100 %, crowded with strokes of twenty points, four wide and of one colour.
inline constexpr SIZE kCrowdPageSize{600, 600};
inline constexpr int kCrowdPenWidth = 4;
inline constexpr COLORREF kCrowdInk = RGB(30, 60, 150);
using Stroke = std::vector<POINT>;
std::vector<Stroke> CrowdStrokes(int count);
std::string CrowdMeetingXml(const std::vector<Stroke>& strokes);

// A JPEG of the page's size that looks like a scanned sheet of text.
void WritePagePicture(const std::wstring& path);
