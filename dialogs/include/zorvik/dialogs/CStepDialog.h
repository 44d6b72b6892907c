#pragma once

#include <cstdint>
#include <string>

#include "zorvik/framework/CDialog.h"

// The small dialog of the step commands: one integer amount, pre-filled by the caller.
class CStepDialog : public CDialog {
public:
    explicit CStepDialog(QWidget* parent = nullptr);

    std::int32_t m_step = 0;
    // The amount's unit as the label beside the field says it ("градусов"), UTF-8.
    std::string m_unit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The amount's field takes the focus with its text selected: typing replaces it and Enter
    // applies what was typed.
    bool OnInitDialog() override;
};
