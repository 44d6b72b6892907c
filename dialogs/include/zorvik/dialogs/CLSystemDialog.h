#pragma once

#include <cstdint>

#include "zorvik/engine/PictureFields.h"
#include "zorvik/framework/CDialog.h"

// The L-system editor: a copy of the ten parameters of a picture (its PictureFields, all zero
// and empty until the caller fills them), edited at once.
class CLSystemDialog : public CDialog, public PictureFields {
public:
    explicit CLSystemDialog(QWidget* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
