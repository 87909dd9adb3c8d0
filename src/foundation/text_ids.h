// The language texts that the module looks up. A button's or menu entry's text has its command's id.
#pragma once

#include <cstdint>

// The ids are plain uint32_t constants, so they go straight into LanText, which uses them as keys
// into the current language. Renumbering one here without the language's entry makes its text come
// back empty or wrong.
struct TextId {
    static constexpr uint32_t PageRow = 1;  // %d
    static constexpr uint32_t FitWidth = 2;
    static constexpr uint32_t FitPage = 3;

    static constexpr uint32_t Converting = 35000;
    static constexpr uint32_t Caption = 35004;
    // A message about a transfer takes two lookups: one of these words, then the sentence whose %s
    // FillPlaceholder replaces with it.
    static constexpr uint32_t DocumentWord = 35005;
    static constexpr uint32_t PictureWord = 35006;
    // These six take one of the two words as %s.
    static constexpr uint32_t Uploading = 35007;
    static constexpr uint32_t Downloading = 35008;
    static constexpr uint32_t DownloadFinished = 35009;
    static constexpr uint32_t DownloadFailed = 35010;
    static constexpr uint32_t UploadFinished = 35011;
    static constexpr uint32_t UploadFailed = 35012;
    // The texts that take a word end above; these two are used as they stand.
    static constexpr uint32_t ConversionFinished = 35013;
    static constexpr uint32_t ConversionFailed = 35014;
    static constexpr uint32_t TooManyBoards = 35016;
    // The integer overload of FillPlaceholder puts the number in.
    static constexpr uint32_t Progress = 35019;  // %d

    static constexpr uint32_t Undo = 35020;
    static constexpr uint32_t Copy = 35021;
    static constexpr uint32_t Cut = 35022;
    static constexpr uint32_t Paste = 35023;
    static constexpr uint32_t Delete = 35024;

    static constexpr uint32_t ColorSettings = 35026;
    static constexpr uint32_t LineSettings = 35027;
    static constexpr uint32_t FillSettings = 35028;

    static constexpr uint32_t SaveFailed = 35100;
    static constexpr uint32_t TooLargeToExport = 35101;
    static constexpr uint32_t TooCostlyToExport = 35102;
    static constexpr uint32_t TooLongToShare = 35105;
    static constexpr uint32_t PictureRefused = 35110;
};
