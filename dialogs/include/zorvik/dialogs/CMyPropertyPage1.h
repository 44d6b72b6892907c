#pragma once

#include <cstdint>

#include "zorvik/engine/PictureFields.h"
#include "zorvik/framework/CPropertyPage.h"

// The page "Изображение" of the Properties sheet: the picture shown at start, as the ten
// PictureFields (all zero and empty until the caller fills them).
class CMyPropertyPage1 : public CPropertyPage, public PictureFields {
public:
    CMyPropertyPage1();
    ~CMyPropertyPage1() override = default;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
