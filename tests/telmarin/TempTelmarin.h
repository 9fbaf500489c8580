#pragma once

// A fresh programme folder with Telmarin's data module opened in it, the programme folder pointed
// at it and message boxes in test mode, for one test.

#include "core/ProgramInfo.h"
#include "support/Scalar.h"
#include "platform/MessageBox.h"
#include "telmarin/TDm.h"

#include <QTemporaryDir>

namespace testsupport {

struct TempTelmarin
{
    QTemporaryDir dir;
    telmarin::TDm dm;

    TempTelmarin()
    {
        platform::MessageBox::setTestMode(true);
        platform::MessageBox::clearShown();
        core::setProgramDir(dir.path());
        if (!dm.DataModuleCreate(dir.path()).empty())
            qFatal("data module did not open");
    }

    /// The first column of the first row of a statement run on the file.
    QVariant scalar(const QString& sql, const db::Params& params = {})
    {
        return testsupport::scalar(dm.database(), sql, params);
    }
};

} // namespace testsupport
