#pragma once

#include <cstdint>

#include "zorvik/framework/CDialog.h"

// The small dialog of the step commands: one integer amount, pre-filled by the caller.
class CStepDialog : public CDialog {
public:
    explicit CStepDialog(QWidget* parent = nullptr);

    std::int32_t m_step = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
