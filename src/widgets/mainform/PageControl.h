// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class TKWizardInteriorPage;

// Builds the controls of a page not built yet (once; a page built already stays as it is).
void buildWizardPage(TKWizardInteriorPage* page);

// A control of a page whose controls are built when the page is first needed rather than with
// the window, so that the start pays for the first page alone. Reaching the control builds its
// page, so every caller finds the control as it would had the page been built at the start.
template <class T> class PageControl {
public:
    explicit PageControl(TKWizardInteriorPage* const* page) : page_(page) {}
    PageControl(const PageControl&) = delete;
    PageControl& operator=(const PageControl&) = delete;

    // Set by the page's builder.
    PageControl& operator=(T* control) {
        control_ = control;
        return *this;
    }

    T* get() const {
        if (control_ == nullptr)
            buildWizardPage(*page_);
        return control_;
    }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

private:
    TKWizardInteriorPage* const* page_;
    T* control_ = nullptr;
};
