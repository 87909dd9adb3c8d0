// Prepares a presentation that was saved as a single-file web page for playing, and counts its slides.
#pragma once

#include <string>
#include <string_view>

class CPPTMHTFile {
public:
    // Disables the slide show's reveal transition in the file itself. False when it has no list of slides.
    bool PatchAndCountSlides(const std::wstring& path);
    // Of the last successful count.
    int GetSlideCount() const { return m_slideCount; }

private:
    void CountSlides(std::string_view passage);

    int m_slideCount = 0;
};
