#pragma once

#include "screens/pattern/ListScreen.h"

/// "Downloaded CAB File List": the CAB files the suite's programs recorded as downloaded
/// (vcUpgrade_CABFiles), newest name first. Read-only; a line can be deleted. Nothing here
/// opens, downloads or runs a CAB file: the file name is shown as text only.
class TfrmVWYN261 : public TListScreen
{
    Q_OBJECT

public:
    explicit TfrmVWYN261(QWidget *parent = nullptr);

    static TListSpec MakeSpec();

    /// "Delete Line" (Del): after "DELETE Line ?" the focused record goes; the list is read
    /// again. Nothing happens on an empty list.
    void dxDeleteLineClick();
    /// The list has no maintenance screen: only a delete (mode 3) does anything.
    void OpenMaintenance(int mode) override;

protected:
    TMaintScreen *CreateMaintenance() override { return nullptr; }
};
