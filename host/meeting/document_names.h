// The elements and attributes of the shared document that members act on, and so the relay too.
#pragma once

#include <string_view>

namespace DocNames {

inline constexpr std::string_view kBoard = "WBItem";
inline constexpr std::string_view kBoardId = "ID";
inline constexpr std::string_view kBoardName = "Name";
inline constexpr std::string_view kSelection = "WBSel";
inline constexpr std::string_view kSelectedBoard = "Sel";
inline constexpr std::string_view kFileList = "FileList";
inline constexpr std::string_view kFile = "File";
inline constexpr std::string_view kFileGuid = "Guid";
inline constexpr std::string_view kFileLink = "Link";
inline constexpr std::string_view kFileAppId = "AppID";
inline constexpr std::string_view kFileCheckCode = "CheckCode";
inline constexpr std::string_view kTool = "Tool";
inline constexpr std::string_view kToolPage = "Sel";
inline constexpr std::string_view kToolZoom = "Zoom";
inline constexpr std::string_view kRotate = "Rotate";
inline constexpr std::string_view kRotateAngle = "Angle";
inline constexpr std::string_view kBkColor = "BkColor";
inline constexpr std::string_view kBkColorIndex = "color";
inline constexpr std::string_view kIndicator = "Indicator";
inline constexpr std::string_view kIndicatorX = "X";
inline constexpr std::string_view kIndicatorY = "Y";
inline constexpr std::string_view kScroll = "Scroll";
inline constexpr std::string_view kScrollX = "ptX";
inline constexpr std::string_view kScrollY = "ptY";
inline constexpr std::string_view kAction = "Action";
inline constexpr std::string_view kActionName = "Name";
inline constexpr std::string_view kBoardDoc = "Doc";
inline constexpr std::string_view kPage = "Page";
inline constexpr std::string_view kPageId = "Id";
inline constexpr std::string_view kObject = "Obj";
inline constexpr std::string_view kObjectId = "ID";
inline constexpr std::string_view kObjectType = "Type";

}  // namespace DocNames
