// The program's menus, accelerator tables, dialog templates and strings, as it
// registered them at start-up, for the menu, accelerator and dialog code.
// Registration copies everything, texts included, so the program may register
// from temporaries. What a lookup returns stays valid until the same id is
// registered again.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/win.h"

namespace kernel {

// A dialog template with its items and every text they point at, owned here.
class DialogResource {
public:
    explicit DialogResource(const DLGTEMPLATE& tmpl);
    DialogResource(const DialogResource&) = delete;
    DialogResource& operator=(const DialogResource&) = delete;

    const DLGTEMPLATE& Template() const { return template_; }  // its items are Items()
    const std::vector<DLGITEMTEMPLATE>& Items() const { return items_; }

private:
    std::deque<std::string> texts_;  // a deque never moves what it holds
    std::vector<DLGITEMTEMPLATE> items_;
    DLGTEMPLATE template_;
};

const std::vector<MENUITEMTEMPLATE>* FindMenuResource(int id);  // nullptr when unknown
const std::vector<ACCEL>* FindAcceleratorResource(int id);
const DialogResource* FindDialogResource(int id);
const std::string* FindStringResource(int id);

}  // namespace kernel
