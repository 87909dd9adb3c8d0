// The drawing toolbar's menus and dialogs, and the commands that they answer with.
#include <array>

#include "classlib/common_dialogs.h"
#include "foundation/lan_text.h"
#include "window/commands.h"
#include "window/draw_tool_bar.h"
#include "window/menus/color_menu.h"
#include "window/menus/draw_set_menu.h"

namespace {

constexpr int kSettingsMenuWidth = 200;
constexpr int kColorMenuWidth = 130;
constexpr COLORREF kMenuGrey = RGB(212, 212, 212);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kFill = RGB(128, 128, 128);

// One entry of a settings menu: the attribute's value, and what stands for it.
struct Choice {
    uint32_t value;
    PenSample pen{};
    LOGBRUSH brush{};
};

constexpr Choice LineWidth(int width) {
    // One number is both the value stored in the attributes and the width of the sample line, so
    // the menu shows just what it sets.
    return {static_cast<uint32_t>(width), {.width = width}};
}

constexpr Choice LineStyle(int style) {
    return {static_cast<uint32_t>(style), {.style = style}};
}

constexpr Choice Hatch(uint32_t brushStyle, ULONG_PTR hatch) {
    // The stored value is the entry's place in the list and not the GDI constant: a cross hatch is
    // stored as 2, although HS_CROSS is 4.
    return {brushStyle, {}, {BS_HATCHED, kInk, hatch}};
}

// A choice's position decides its command, and the positions skip some widths: the fifth command
// sets a width of 6, not 5. Inserting a value moves the commands of those after it.
constexpr std::array kLineWidths{LineWidth(1), LineWidth(2), LineWidth(3),
                                 LineWidth(4), LineWidth(6), LineWidth(8)};
constexpr std::array kLineStyles{LineStyle(PS_SOLID), LineStyle(PS_DASH), LineStyle(PS_DOT),
                                 LineStyle(PS_DASHDOT), LineStyle(PS_DASHDOTDOT)};
// The modes differ in their samples: 0 is hollow, 1 is solid, and 2 is solid with a pen colour
// given as well.
constexpr std::array kFillModes{Choice{0, {}, {BS_HOLLOW, kFill}}, Choice{1, {}, {BS_SOLID, kFill}},
                                Choice{2, {.color = kFill}, {BS_SOLID, kFill}}};
constexpr std::array kBrushStyles{
    Choice{0, {}, {BS_SOLID, kInk}}, Hatch(1, HS_BDIAGONAL),  Hatch(2, HS_CROSS),   Hatch(3, HS_DIAGCROSS),
    Hatch(4, HS_FDIAGONAL),          Hatch(5, HS_HORIZONTAL), Hatch(6, HS_VERTICAL)};

// One drawing attribute, which is one titled column of a settings menu.
struct Setting {
    uint32_t group;
    UINT titleId;
    UINT firstCommand;
    // A view and not a copy. It stays valid because the lists above are constants that live as
    // long as the program.
    std::span<const Choice> choices;
    // A pointer to member lets the same loops read and write whichever attribute the setting
    // stands for.
    uint32_t ToolAttributes::*attribute;
};

constexpr Setting kLineWidthSetting{DrawSetGroup::LineWidth, CommandId::LineWidth, CommandId::FirstLineWidth,
                                    kLineWidths, &ToolAttributes::lineWidth};
constexpr Setting kLineStyleSetting{DrawSetGroup::LineStyle, CommandId::LineStyle, CommandId::FirstLineStyle,
                                    kLineStyles, &ToolAttributes::lineStyle};
constexpr Setting kFillModeSetting{DrawSetGroup::FillMode, CommandId::FillMode, CommandId::FirstFillMode,
                                   kFillModes, &ToolAttributes::fillMode};
constexpr Setting kBrushStyleSetting{DrawSetGroup::BrushStyle, CommandId::BrushStyle,
                                     CommandId::FirstBrushStyle, kBrushStyles, &ToolAttributes::brushStyle};

DeferredPtr<CMenuBase> MakeSettingsMenu(std::initializer_list<Setting> settings,
                                        const ToolAttributes& shown) {
    auto menu = MakeDeferred<WBDrawSetMenu>(kSettingsMenuWidth);
    for (const Setting& setting : settings) {
        const std::wstring title = LanText(setting.titleId);
        // Commands are numbered from the setting's first one in the order of its choices.
        // OnCommand turns a command back into a choice by the reverse subtraction, so both have to
        // follow the same order.
        UINT command = setting.firstCommand;
        for (const Choice& choice : setting.choices) {
            menu->AddItem({.id = command,
                           .text = title,
                           .group = setting.group,
                           .pen = choice.pen,
                           .brush = choice.brush});
            // The increment comes after the check, so item and check use the same number. A value
            // that is not among the choices, such as a line width of 5, leaves its column
            // unchecked.
            menu->SetCheck(command++, choice.value == shown.*setting.attribute);
        }
    }
    return menu;
}

bool IsCaptureTool(WBToolId tool) {
    return tool == WBToolId::CaptureArea || tool == WBToolId::CaptureWindow;
}

// The frame handles the other tools.
bool IsOwnToolCommand(WPARAM command) {
    // Relies on the commands from Line to Ellipse being consecutive numbers with nothing but
    // drawing tools between them.
    return (command >= CommandId::Line && command <= CommandId::Ellipse) ||
           command == CommandId::CaptureArea || command == CommandId::CaptureWindow;
}

}  // namespace

void CWBDrawToolBarEx::OnCommand(WPARAM command) {
    // Read once, so that setting the tool and asking for it afterwards concern the same board even
    // if another becomes active in between.
    const BoardId board = m_controler.GetActiveBoard();
    switch (command) {
    case CommandId::LineColor:
        ShowColorDialog(m_controler.GetLineColor(board), &ToolAttributes::lineColor);
        return;
    case CommandId::BrushColor:
        ShowColorDialog(m_controler.GetBrushColor(board), &ToolAttributes::brushColor);
        return;
    }
    if (IsOwnToolCommand(command)) {
        // The board decides first, and may pump messages while it does. A capture tool shows on its
        // button once it has run; the checked button is the board's tool.
        const WBToolId tool = ToolFromCommand(command);
        const auto taken = CallOut(StillOpen(), [&] { return m_controler.SetTool(board, tool); });
        // An empty answer ends the work at once, because after it the toolbar's own members may no
        // longer be used.
        if (!taken) return;
        // If area capture was accepted, the capture button shows it. If it was refused, or for any
        // other tool, the board is asked what it really has, so a refusal puts the check back.
        SetCurTool(*taken && IsCaptureTool(tool) ? tool : m_controler.GetTool(board));
        return;
    }
    for (const Setting& setting :
         {kLineWidthSetting, kLineStyleSetting, kFillModeSetting, kBrushStyleSetting}) {
        // The upper bound is exclusive: six line widths cover the first command and the five after
        // it. The settings' ranges must not overlap, as the loop does not stop at a match.
        if (command < setting.firstCommand || command >= setting.firstCommand + setting.choices.size())
            continue;
        const uint32_t value = setting.choices[command - setting.firstCommand].value;
        // The local copy changes too, so a settings menu opened before the next UpdateState
        // already has the right check.
        m_shown.*setting.attribute = value;
        // The change touches a single field, so the other attributes stay as the controller holds
        // them.
        m_controler.ChangeAttributes(
            [&](ToolAttributes& attributes) { attributes.*setting.attribute = value; });
    }
}

void CWBDrawToolBarEx::ShowLineSetMenu(const WBToolButton& anchor) {
    ShowMenu(MakeSettingsMenu({kLineWidthSetting, kLineStyleSetting}, m_shown), anchor);
}

void CWBDrawToolBarEx::ShowFillSetMenu(const WBToolButton& anchor) {
    ShowMenu(MakeSettingsMenu({kFillModeSetting, kBrushStyleSetting}, m_shown), anchor);
}

void CWBDrawToolBarEx::ShowColorMenu(const WBToolButton& anchor) {
    // The colours come fresh from the controller here, whereas the settings menus work from
    // m_shown.
    const ToolAttributes attributes = m_controler.GetBoardAttributes(m_controler.GetActiveBoard());
    auto menu = MakeDeferred<WBColorMenu>();
    // The command's number is also the number of its text.
    menu->AddColorItem(CommandId::LineColor, LanText(CommandId::LineColor), attributes.lineColor);
    menu->AddColorItem(CommandId::BrushColor, LanText(CommandId::BrushColor), attributes.brushColor);
    menu->SetBorderColor(kMenuGrey);
    menu->SetMenuWidth(kColorMenuWidth);
    ShowMenu(std::move(menu), anchor);
}

void CWBDrawToolBarEx::ShowCaptureMenu(const WBToolButton& anchor) {
    auto menu = MakeDeferred<CMenuEx>();
    for (const UINT command : {CommandId::CaptureArea, CommandId::CaptureWindow}) {
        menu->AddItem({.id = command, .text = LanText(command)});
    }
    menu->SetBorderColor(kMenuGrey);
    menu->SetHighlightColor(kMenuGrey);
    ShowMenu(std::move(menu), anchor);
}

void CWBDrawToolBarEx::ShowMenu(DeferredPtr<CMenuBase> menu, const WBToolButton& anchor) {
    // Closing a menu moves the activation, which the host hears of.
    if (!CallOut(StillOpen(), [&] { CloseMenu(); })) return;
    HideToolTip();  // It would cover the first item.
    // Kept as a member because the menu must outlive this call, and CloseMenu has to find it when
    // the toolbar is destroyed.
    m_menu = std::move(menu);
    m_menu->SetSeparatorColor(GetHighlightColor());
    const RECT button = ToScreen(anchor.rect);
    // The menu opens beside the button, level with its top. If its window cannot be created, the
    // object stays in m_menu until the next CloseMenu.
    if (m_menu->Create(m_hWnd)) m_menu->TrackPopup({button.right, button.top});
}

void CWBDrawToolBarEx::CloseMenu() {
    // Ownership moves to a local first. Destroying the window can send messages that lead back
    // here, and a second call then finds m_menu empty.
    if (const DeferredPtr<CMenuBase> menu = std::move(m_menu)) menu->DestroyWindow();
}

void CWBDrawToolBarEx::ShowColorDialog(COLORREF current, COLORREF ToolAttributes::*attribute) {
    // A modal dialog runs its own message loop, so the toolbar may be closed before it returns.
    // The guard covers that as well as a cancelled dialog.
    const auto color = CallOut(StillOpen(), [&] { return CColorDialog(current).DoModal(m_hWnd); });
    if (!color) return;
    m_shown.*attribute = *color;
    // Line and fill colour are both shown on the one colours button, so repainting it is enough
    // for either attribute.
    if (const WBToolButton* button = FindButton(DrawToolButtonKey::Colors)) InvalidateButton(*button);
    m_controler.ChangeAttributes([&](ToolAttributes& attributes) { attributes.*attribute = *color; });
}

void CWBDrawToolBarEx::ShowFontDialog(const WBToolButton& button) {
    const ToolAttributes attributes = m_controler.GetBoardAttributes(m_controler.GetActiveBoard());
    const auto choice = CallOut(StillOpen(), [&] {
        return CFontDialog({attributes.font, attributes.textColor}).DoModal(m_hWnd);
    });
    if (!choice) return;
    // The button shows the colour but not the font, so this is all that the local copy needs.
    m_shown.textColor = choice->color;
    InvalidateButton(button);
    // Colour and font are two separate calls, and the toolbar may be gone after the first. The
    // second reaches the controller through a member, so it depends on the guard; nothing follows
    // it that would need another.
    if (CallOut(StillOpen(), [&] { m_controler.SetTextColor(choice->color); }))
        m_controler.SetFont(choice->font);
}
