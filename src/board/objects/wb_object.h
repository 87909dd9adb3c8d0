// The base of everything that a user draws on a page.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "board/objects/geometry.h"
#include "board/objects/revision.h"

class TiXmlElement;

enum class WBObjectType : int32_t {
    Line = 1,
    Arrow = 2,
    Pen = 3,
    Highlighter = 4,
    Rectangle = 5,
    RoundRectangle = 6,
    Ellipse = 7,
    Text = 8,
    HandStamp = 9,
    Picture = 10,
};

// An object's answer to a step of the gesture that creates it.
enum class ToolResult { Discard = -1, Continue = 0, Commit = 1 };

enum class CursorKind { Arrow = 0, Move = 1, SizeNS = 2, SizeWE = 3, SizeNWSE = 4, SizeNESW = 5 };

// Stored as a byte, since a peer's other values are kept as they come.
struct FillMode {
    static constexpr uint8_t Outline = 0;
    static constexpr uint8_t OutlineAndFill = 1;
    static constexpr uint8_t Fill = 2;
};

class CWBObject {
public:
    static constexpr int kNoHandle = -1;
    static constexpr LONG kHandleSide = 10;

    CWBObject(const CWBObject&) = delete;
    CWBObject& operator=(const CWBObject&) = delete;
    virtual ~CWBObject() = default;

    // Takes everything but a picture's source.
    CWBObject& Copy(const CWBObject& source);

    // Reads an "Obj" element of this object's type. A failure leaves the object as it was.
    bool LoadXml(const TiXmlElement& element);
    // Fails for an object that lacks its points.
    bool SaveXml(TiXmlElement& element) const;
    // Takes a replacement, which must also carry this object's id.
    bool FromXmlString(const std::string& xml);
    // Empty when the object cannot be saved.
    std::string ToXmlString() const;

    // Without `graphics` these draw with GDI. With it, `dc` is the context that it was made on.
    void Draw(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const;
    void DrawUnscaled(Gdiplus::Graphics* graphics, HDC dc) const { Draw(graphics, dc, {}); }
    virtual void DrawHandles(Gdiplus::Graphics* graphics, HDC dc, Scale scale) const;

    virtual ToolResult OnLButtonDown(POINT /*point*/) { return ToolResult::Discard; }
    virtual ToolResult OnMouseMove(POINT /*point*/) { return ToolResult::Discard; }
    virtual ToolResult OnLButtonUp(POINT /*point*/) { return ToolResult::Discard; }
    virtual ToolResult OnRButtonDown(POINT /*point*/) { return ToolResult::Discard; }
    virtual ToolResult OnRButtonUp(POINT /*point*/) { return ToolResult::Discard; }

    // The index of the handle there, or kNoHandle.
    virtual int HitTestHandle(POINT point) const;
    virtual bool HitTestRect(const RECT& rect) const;
    virtual bool HitTestPoint(POINT point) const;
    virtual CursorKind GetHandleCursor(int /*index*/, int32_t /*rotation*/) const {
        return CursorKind::Arrow;
    }

    virtual void MoveHandle(int /*index*/, POINT /*delta*/) {}
    void Offset(POINT delta);
    virtual void SetFrameRect(const RECT& /*frame*/) {}

    // All zero for an object that lacks its points.
    virtual RECT GetBoundRect() const = 0;
    // Covers where the object is and where it was at the last call or paint, which it then forgets.
    RECT GetRepaintRect();
    // For whoever paints the object, so that the repaint after its next move covers this place.
    void RememberBounds() { m_lastBounds = GetBoundRect(); }
    // In page units: holds every pixel of a GDI+ drawing at that scale, which the bounds do not.
    RECT GetInkRect(Scale scale) const;

    WBObjectType GetType() const { return m_type; }
    // Texts stay upright, so they keep their points in the rotated frame.
    bool IsText() const { return m_type == WBObjectType::Text; }
    std::span<const POINT> GetPoints() const { return m_points; }
    Revision GetRevision() const { return m_revision; }
    // In pixels, at least 1.
    LONG GetPenWidth(Scale scale) const { return std::max<LONG>(Scaled(m_style.lineWidth, scale), 1); }

    uint32_t GetId() const { return m_id; }
    const std::wstring& GetText() const { return m_text; }
    const LOGFONTW& GetFont() const { return m_style.font; }
    COLORREF GetTextColor() const { return m_style.textColor; }
    COLORREF GetLineColor() const { return m_style.lineColor; }
    COLORREF GetBrushColor() const { return m_style.brushColor; }
    uint8_t GetLineWidth() const { return m_style.lineWidth; }
    uint8_t GetLineStyle() const { return m_style.lineStyle; }
    uint8_t GetFillMode() const { return m_style.fillMode; }
    uint8_t GetBrushStyle() const { return m_style.brushStyle; }

    void SetId(uint32_t id) { Change(m_id) = id; }
    void SetText(std::wstring text) { Change(m_text) = std::move(text); }
    void SetFont(const LOGFONTW& font) { Change(m_style).font = font; }
    void SetTextColor(COLORREF color) { Change(m_style).textColor = color; }
    void SetLineColor(COLORREF color) { Change(m_style).lineColor = color; }
    void SetBrushColor(COLORREF color) { Change(m_style).brushColor = color; }
    void SetLineWidth(uint8_t width) { Change(m_style).lineWidth = width; }
    void SetLineStyle(uint8_t style) { Change(m_style).lineStyle = style; }
    void SetFillMode(uint8_t mode) { Change(m_style).fillMode = mode; }
    void SetBrushStyle(uint8_t style) { Change(m_style).brushStyle = style; }

    // For the page that takes the object: every later change is written to `revision` too.
    void ReportChangesTo(Revision& revision);

protected:
    explicit CWBObject(WBObjectType type) : m_type(type) {}

    // Whether the object has the points that its kind needs. Only then is it drawn or saved.
    virtual bool HasShape() const = 0;
    // All of the element but "ID" and "Type". Reading changes nothing unless it succeeds.
    virtual bool ReadContent(const TiXmlElement& element) = 0;
    virtual bool WriteContent(TiXmlElement& element) const = 0;
    virtual void DrawWithGdiPlus(Gdiplus::Graphics& graphics, HDC dc, Scale scale) const = 0;
    virtual void DrawWithGdi(HDC dc, Scale scale) const = 0;
    // How far the ink may reach beyond the bounds, in page units.
    virtual LONG GetOvershoot() const { return 0; }

    // Every write to a field goes through this, which gives the object a new revision.
    template <class Field>
    Field& Change(Field& field) {
        Touch();
        return field;
    }
    std::vector<POINT>& ChangePoints() { return Change(m_points); }
    bool IsHandle(int index) const { return index >= 0 && static_cast<size_t>(index) < m_points.size(); }
    // A gesture starts only on an object that is still empty.
    bool CanStartGesture() const { return m_points.empty() && !m_creating; }
    RECT WithPenMargin(const RECT& rect) const { return Inflated(rect, 2 * m_style.lineWidth); }

    bool m_creating = false;

private:
    struct Style {
        LOGFONTW font{};
        COLORREF textColor = 0;
        COLORREF lineColor = 0;
        COLORREF brushColor = 0;
        uint8_t lineWidth = 1;
        uint8_t lineStyle = 0;
        uint8_t fillMode = FillMode::OutlineAndFill;
        uint8_t brushStyle = 0;
    };

    void Touch();

    std::vector<POINT> m_points;
    uint32_t m_id = 0;
    WBObjectType m_type;
    Style m_style;
    std::wstring m_text;
    RECT m_lastBounds{};
    Revision m_revision = NewRevision();
    Revision* m_pageRevision = nullptr;
};
