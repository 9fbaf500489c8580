#pragma once

// A fresh programme folder with Dorvika's data module opened in it, and message boxes in test
// mode, for one test.

#include "support/Scalar.h"
#include "dorvika/TDM.h"
#include "platform/MessageBox.h"

#include <QTemporaryDir>

namespace testsupport {

struct TempDorvika
{
    QTemporaryDir dir;
    dorvika::TDM dm;

    TempDorvika()
    {
        platform::MessageBox::setTestMode(true);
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
