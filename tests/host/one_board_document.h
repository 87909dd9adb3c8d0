// The shared document that most tests of what the relay keeps start from: one board of one page.
#pragma once

#include <gtest/gtest.h>

#include "host/meeting/shared_document.h"

inline constexpr char kBoard[] =
    R"(<WBItem ID="1" Name="b"><FileList /><Tool Sel="1" Zoom="-1" /><Doc Count="1" Width="8" Height="6"><Page Id="1" /></Doc></WBItem>)";
inline constexpr char kPage[] = "WBItem ID=1/Doc/Page Id=1";

// Made where it stays, as a document cannot be copied.
class OneBoardDocument : public SharedDocument {
public:
    explicit OneBoardDocument(Size limit = kLimit) : SharedDocument(limit) {
        EXPECT_EQ(Apply({.type = DocMessage::Type::Add, .path = "", .xml = kBoard}), Outcome::Applied);
    }
};
