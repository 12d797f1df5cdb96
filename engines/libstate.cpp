// The window table and the two rectangles of the LibraryState.
#include "libstate.h"

#include <cstring>

#include "board.h"
#include "state_helpers.h"

namespace {

using namespace state_helpers;

// A name field of an entry holds at most 12 characters and its zero within its 16 bytes.
bool FieldFits(const char (&field)[16]) {
  return strnlen(field, sizeof field) <= kStateTextMax;
}

bool ValidNumber(int number) {
  return InRange(number, 0, kWindowCount - 1);
}

// The rectangle checks of a window entry, in their order; the frame size is asked only when the
// corners themselves are in order.
bool RectInFrame(int x0, int y0, int x1, int y1) {
  if (x0 < 0 || y0 < 0 || x0 >= x1 || y0 >= y1) return false;
  return x1 < GetFrameWidth() && y1 < GetFrameHeight();
}

bool RectOnScreen(int x0, int y0, int x1, int y1) {
  if (x0 < 0 || y0 < 0 || x0 >= x1 || y0 >= y1) return false;
  return x1 < GetScreenWidth() && y1 < GetScreenHeight();
}

void GiveRect(const WindowRect& r, int* x0, int* y0, int* x1, int* y1) {
  *x0 = r.x0;
  *y0 = r.y0;
  *x1 = r.x1;
  *y1 = r.y1;
}

// Fetches the current entry, lets `change` replace a field (false: refused) and stores it again.
template <typename Change>
int ChangeCurrentEntry(Change change) {
  WindowEntry entry;
  int number = GetCurrentWindow();
  if (FetchWindowEntry(number, &entry) != 0) return -1;
  if (!change(entry)) return -1;
  return StoreWindowEntry(number, &entry);
}

// The copy of the current entry that one text getter keeps; emptied when there is none.
const WindowEntry& CopyCurrentEntry(WindowEntry& copy) {
  if (FetchWindowEntry(GetCurrentWindow(), &copy) != 0) std::memset(&copy, 0, sizeof copy);
  return copy;
}

char* PlaneNameField(WindowEntry& entry, int selector) {
  return selector == 0 ? entry.grayPlaneName : entry.binaryPlaneName;
}

}  // namespace

// --- Window table -------------------------------------------------------------------------------

int SetCurrentWindow(int number) {
  return StoreIf(ValidNumber(number), State().currentWindow, number);
}
int GetCurrentWindow() {
  return State().currentWindow;
}

int StoreWindowEntry(int number, const WindowEntry* e) {
  if (!ValidNumber(number)) return -1;
  if (!FieldFits(e->windowName) || !FieldFits(e->grayPlaneName) || !FieldFits(e->binaryPlaneName) ||
      !FieldFits(e->extraName))
    return -1;
  if (!InRange(e->kind, 0, 4)) return -1;
  if (!RectInFrame(e->x0, e->y0, e->x1, e->y1)) return -1;
  State().windows[number] = *e;
  return 0;
}

int FetchWindowEntry(int number, WindowEntry* entry) {
  if (!ValidNumber(number)) return -1;
  *entry = State().windows[number];
  return 0;
}

int SetWindowRect(int x0, int y0, int x1, int y1) {
  if (!RectInFrame(x0, y0, x1, y1)) return -1;
  return ChangeCurrentEntry([&](WindowEntry& e) {
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    return true;
  });
}

// Only the rectangle of the entry, not a copy of it all: every projection asks for it.
int GetWindowRectRecord(WindowRect* rect) {
  int number = GetCurrentWindow();
  if (!ValidNumber(number)) return -1;
  const WindowEntry& e = State().windows[number];
  *rect = {e.x0, e.y0, e.x1, e.y1};
  return 0;
}

int GetWindowRect(int* x0, int* y0, int* x1, int* y1) {
  WindowRect r;
  if (GetWindowRectRecord(&r) != 0) return -1;
  GiveRect(r, x0, y0, x1, y1);
  return 0;
}

int SetWindowRectRecord(const WindowRect* rect) {
  return SetWindowRect(rect->x0, rect->y0, rect->x1, rect->y1);
}

int SetWindowName(const char* name) {
  return ChangeCurrentEntry([&](WindowEntry& e) {
    if (!TextFits(name)) return false;
    CopyText(e.windowName, name);
    return true;
  });
}

int SetWindowExtraName(const char* name) {
  return ChangeCurrentEntry([&](WindowEntry& e) {
    if (!TextFits(name)) return false;
    CopyText(e.extraName, name);
    return true;
  });
}

int SetWindowPlaneName(int selector, const char* name) {
  return ChangeCurrentEntry([&](WindowEntry& e) {
    if (!TextFits(name)) return false;
    CopyText(selector == 0 ? e.grayPlaneName : e.binaryPlaneName, name);
    return true;
  });
}

int SetWindowKind(int kind) {
  return ChangeCurrentEntry([&](WindowEntry& e) {
    e.kind = kind;
    return true;  // StoreWindowEntry checks the kind
  });
}

const char* GetWindowName() {
  static WindowEntry copy;
  return CopyCurrentEntry(copy).windowName;
}

const char* GetWindowExtraName() {
  static WindowEntry copy;
  return CopyCurrentEntry(copy).extraName;
}

const char* GetWindowPlaneName(int selector) {
  static WindowEntry copy;
  CopyCurrentEntry(copy);
  return PlaneNameField(copy, selector);
}

int GetWindowKind() {
  WindowEntry entry;
  if (FetchWindowEntry(GetCurrentWindow(), &entry) != 0) return -1;
  return entry.kind;
}

// --- Rectangles ---------------------------------------------------------------------------------

int SetScreenRect(int x0, int y0, int x1, int y1) {
  return StoreIf(RectOnScreen(x0, y0, x1, y1), State().screenRect, WindowRect{x0, y0, x1, y1});
}
int GetScreenRect(int* x0, int* y0, int* x1, int* y1) {
  GiveRect(State().screenRect, x0, y0, x1, y1);
  return 0;
}
int SetDisplaySourceRect(int x0, int y0, int x1, int y1) {
  return StoreIf(RectInFrame(x0, y0, x1, y1), State().displaySourceRect,
                 WindowRect{x0, y0, x1, y1});
}
int GetDisplaySourceRect(int* x0, int* y0, int* x1, int* y1) {
  GiveRect(State().displaySourceRect, x0, y0, x1, y1);
  return 0;
}
