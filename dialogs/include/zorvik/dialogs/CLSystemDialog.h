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
    // Fills the fields, then shows and keeps up to date, as the user types, the segment count
    // at the depth typed and the warnings about the strings.
    bool OnInitDialog() override;

private:
    void UpdateExplanation();
};
