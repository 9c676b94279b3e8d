#pragma once
// The memory that only the start-up, a window's making or the windows on screen used, given back
// once they are done: the heap's free memory, and the resident pages of the code that ran then
// (Qt Quick and QML with their plugins, the drawing and widget libraries, the text libraries, the
// program itself), which come back from the file cache at their next use.

namespace velarin::ui {

void release_window_code_and_heap();

}  // namespace velarin::ui
