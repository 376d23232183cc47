// A program's compiled resources, as its resource script lists them: dialog
// templates and the string table. A program that loads resources (dialogs,
// LoadString) defines ProgramResourceScript().
#pragma once

#include <span>

#include "platform/windows.h"

// A control of a dialog template, in dialog units.
struct DialogItemResource {
    int id;
    const char* className;
    DWORD style;
    int x, y, cx, cy;
};

// A dialog template, in dialog units of its font.
struct DialogResource {
    UINT id;
    DWORD style;
    int cx, cy;
    const char* caption;
    const char* fontName;
    int pointSize;
    std::span<const DialogItemResource> items;
};

struct StringResource {
    UINT id;
    const char* text;
};

struct ResourceScript {
    std::span<const DialogResource> dialogs;
    std::span<const StringResource> strings;
};

const ResourceScript& ProgramResourceScript();
