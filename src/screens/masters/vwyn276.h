#pragma once

#include "screens/masters/vwyn275.h"

/// "Statement Details Template": the same layout rows as the header template, listed under
/// their own code; it opens the same maintenance window.
class TfrmVWYN276 : public TfrmVWYN275
{
    Q_OBJECT

public:
    explicit TfrmVWYN276(QWidget *parent = nullptr);
};
