// Message boxes, the diagnostic switch file and the program's title.
// Every box any program shows goes through ShowBox: the one place tests replace.
#pragma once
#include <windows.h>
#include <string>

namespace jx {

// What a box asked: text, caption and the MB_* flags (buttons, default button, icon, ...).
struct BoxRequest {
    std::string text;
    std::string caption;
    UINT flags = 0;
    HWND owner = nullptr;
};

// Answers a box with IDOK, IDYES, IDNO ... Tests install one that plays a script.
using BoxHandler = int (*)(const BoxRequest&);
// Installs a handler (nullptr restores the real MessageBoxA); returns the previous one.
BoxHandler SetBoxHandler(BoxHandler handler);
// Shows one box through the current handler; none in an unattended run.
int ShowBox(const BoxRequest& request);

// An unattended run ("/quiet"): nobody is at the screen, so no box is shown (not even through a
// test's handler). Each box is traced and answered with what changes nothing: No to a question,
// Cancel where there is one, else OK. The program's exit code then tells what happened.
void SetQuiet(bool quiet);
bool IsQuiet();

// The program's own title: the caption of every box that is given none.
void SetProgramTitle(const std::string& title);
const std::string& ProgramTitle();

// OK box (yesNo 0) or Yes/No box with Yes as default; 1 only when Yes was chosen.
// A caption replaces the program's title for this box only.
int ShowMessage(const std::string& text, const char* caption = nullptr, int yesNo = 0);
// As ShowMessage, but a Yes/No box has No as its default button.
int AskYesNo(const std::string& text, const char* caption = nullptr, int yesNo = 0);

// Diagnostics: shown only when the first line of "messages.txt" in the working folder holds a
// non-zero number. The level is read once per run.
int GetMessageLevel();
void ResetMessageLevel();  // forget the level read, so the next call reads the file again
// Boxes as a program starts with them: the real box, not quiet, the title "JX", the level unread.
void ResetMessages();
void DebugMessage(const std::string& text);
int DebugMessage(const std::string& text, const std::string& second);
int DebugMessage(const std::string& text, int number);
int DebugMessage(const std::string& text, unsigned long number);

}  // namespace jx
