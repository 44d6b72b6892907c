#pragma once

#include <cstdint>

#include "zorvik/core/CString.h"
#include "zorvik/framework/CPropertyPage.h"

// The page "Изображение" of the Properties sheet: the picture shown at start.
class CMyPropertyPage1 : public CPropertyPage {
public:
    CMyPropertyPage1();
    ~CMyPropertyPage1() override = default;

    CString m_atom;
    CString m_fString;
    CString m_xString;
    CString m_yString;
    double m_angle = 0.0;       // degrees
    std::int32_t m_x0 = 0;      // logical units
    std::int32_t m_scale = 0;   // logical units
    double m_startAngle = 0.0;  // degrees
    std::int32_t m_depth = 0;
    std::int32_t m_y0 = 0;  // logical units

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
