#pragma once

#include <cstdint>

#include "zorvik/framework/CPropertyPage.h"

// The page "Умолчания" of the Properties sheet: the default steps of the keyboard.
class CMyPropertyPage2 : public CPropertyPage {
public:
    CMyPropertyPage2();
    ~CMyPropertyPage2() override = default;

    std::int32_t m_moveStep = 0;  // logical units
    double m_rotateStep = 0.0;    // degrees
    std::int32_t m_zoomStep = 0;  // logical units

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
