// The WM_COMMAND ids of the toolbars, their menus and the frame. Those that a host sends, the save button's
// among them, are WhiteBoardCommand. A button's or menu entry's text has its command's id.
#pragma once

#include "zelo/whiteboard.h"

struct CommandId {
    static constexpr UINT Paste = 32770;
    static constexpr UINT Select = 32771;
    static constexpr UINT Delete = 32772;
    static constexpr UINT Line = 32773;
    static constexpr UINT Arrow = 32774;
    static constexpr UINT Pen = 32775;
    static constexpr UINT Highlighter = 32776;
    static constexpr UINT Rectangle = 32777;
    static constexpr UINT RoundRectangle = 32778;
    static constexpr UINT Ellipse = 32779;
    static constexpr UINT Text = 32780;
    static constexpr UINT HandStamp = 32781;
    static constexpr UINT PictureFile = 32782;
    static constexpr UINT CaptureWindow = 32783;
    static constexpr UINT CaptureArea = 32784;
    static constexpr UINT DragView = 32844;

    static constexpr UINT LineWidth = 32785;
    static constexpr UINT LineStyle = 32786;
    static constexpr UINT LineColor = 32787;
    static constexpr UINT FillMode = 32788;
    static constexpr UINT BrushStyle = 32789;
    static constexpr UINT BrushColor = 32790;
    static constexpr UINT Font = 32791;

    // Each starts a run with one id for each value of the attribute.
    static constexpr UINT FirstLineWidth = 32799;
    static constexpr UINT FirstLineStyle = 32805;
    static constexpr UINT FirstFillMode = 32810;
    static constexpr UINT FirstBrushStyle = 32813;

    static constexpr UINT ZoomBox = 32795;
    static constexpr UINT PreviousPage = 32796;
    static constexpr UINT PageBox = 32797;
    static constexpr UINT NextPage = 32798;
    static constexpr UINT Follow = 32824;
    static constexpr UINT RotateClockwise = 32848;
    static constexpr UINT RotateCounterClockwise = 32849;
    static constexpr UINT BkColorBox = 32850;
};

// None for a command that picks no tool.
constexpr WBToolId ToolFromCommand(WPARAM command) {
    switch (command) {
    case CommandId::Paste: return WBToolId::Paste;
    case CommandId::Select: return WBToolId::Select;
    case CommandId::Delete: return WBToolId::Delete;
    case CommandId::Line: return WBToolId::Line;
    case CommandId::Arrow: return WBToolId::Arrow;
    case CommandId::Pen: return WBToolId::Pen;
    case CommandId::Highlighter: return WBToolId::Highlighter;
    case CommandId::Rectangle: return WBToolId::Rectangle;
    case CommandId::RoundRectangle: return WBToolId::RoundRectangle;
    case CommandId::Ellipse: return WBToolId::Ellipse;
    case CommandId::Text: return WBToolId::Text;
    case CommandId::HandStamp: return WBToolId::HandStamp;
    case CommandId::PictureFile: return WBToolId::PictureFile;
    case CommandId::CaptureWindow: return WBToolId::CaptureWindow;
    case CommandId::CaptureArea: return WBToolId::CaptureArea;
    case CommandId::DragView: return WBToolId::DragView;
    }
    return WBToolId::None;
}
