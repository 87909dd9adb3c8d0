// What the module does as it is loaded and unloaded.
#pragma once

#include "classlib/win_app.h"

class CWMultiWhiteBoardApp : public CWinApp {
protected:
    // Loads the languages in "lan" beside the module.
    bool InitInstance() override;
    // Frees them, gives the trace sink back, and clears old entries out of the temporary folder.
    void ExitInstance() override;
};
