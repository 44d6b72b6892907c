#pragma once

#include <cstdint>

#include "zorvik/core/CString.h"
#include "zorvik/framework/CDialog.h"

// The L-system editor: a copy of the ten parameters of a picture, edited at once.
class CLSystemDialog : public CDialog {
public:
    explicit CLSystemDialog(QWidget* parent = nullptr);

    CString m_atom;
    CString m_fString;
    CString m_xString;
    CString m_yString;
    double m_angle = 0.0;       // degrees
    std::int32_t m_x0 = 0;      // logical units
    std::int32_t m_y0 = 0;      // logical units
    std::int32_t m_scale = 0;   // logical units
    double m_startAngle = 0.0;  // degrees
    std::int32_t m_depth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
