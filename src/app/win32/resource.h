// Resource numbers of the Windows dialog program (orvanto.rc), shared by the resource
// script and the C++ code of the Win32 view.
#pragma once

// The main dialog and the program icon, which the dialog also takes as its window icon.
#define IDD_ORVANTO_DIALOG 102
#define IDI_ORVANTO 128

// Controls of the main dialog. The close button is IDOK (1): it carries the dialog's OK
// command, and no button is the default button.
#define IDC_SELECT_ORIGINAL 1001
#define IDC_SELECT_MUTATION 1002
#define IDC_START 1005
#define IDC_MUTATION_PATH 1006
#define IDC_ORIGINAL_PATH 1007
#define IDC_STATUS 1008
#define IDC_SELECT_FILES_LABEL 1010
#define IDC_ORIGINAL_LABEL 1011
#define IDC_MUTATION_LABEL 1012
#define IDC_STATUS_LABEL 1013
// The summary of the last run below the status line, and the button that saves its report;
// both hidden while there is nothing to say.
#define IDC_SUMMARY 1014
#define IDC_SAVE_REPORT 1015
// The progress bar of a run that lasts, in the summary's place; hidden otherwise.
#define IDC_PROGRESS 1016
// The button that opens the map of the last run, below the save button; hidden while there
// is none. The preview button, beside the start button.
#define IDC_MAP 1017
#define IDC_PREVIEW 1018
// The list of results after a run over several mutation files, below the summary; hidden
// otherwise.
#define IDC_RESULTS 1019

// The strings of the German and French string tables: the dialog's captions and status
// texts, the same texts as the program's text catalogue holds.
#define IDS_ORIGINAL_FILE 1
#define IDS_MUTATION_FILE 2
#define IDS_SELECT_FILE 3
#define IDS_STATUS_LABEL 4
#define IDS_START_CONVERSION 5
#define IDS_CLOSE 6
#define IDS_SELECT_FILES 7
#define IDS_WINDOW_TITLE 8
#define IDS_CONVERTING 9
#define IDS_SUCCESS 10
#define IDS_FAILURE 11
#define IDS_FAILURE_CAPTION 12
#define IDS_SUCCESS_TEST_MODE 25
