// Ids of the module's resources. Macros, because the resource compiler reads this file too.
#pragma once

#define IDI_HAND_STAMP 1000

#define IDC_PICK_WINDOW 141
#define IDC_THIN_CROSS 518
#define IDC_ERASER 519
#define IDC_SELECT_BAND 520
#define IDC_OPEN_HAND 4010
#define IDC_CLOSED_HAND 4011

#define IDD_FULL_SCREEN 1015
#define IDD_FILE_PICK 435
