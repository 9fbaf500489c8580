#pragma once

// A fresh programme folder with Brevana's data module opened in it, message boxes and sounds in test mode,
// a lesson "Matematik" with exam "M1" (40 questions: key A all "A", key B all "B", key C all "C", no key D;
// DY 4, MaxPuan 100) and three students, for one test.

#include "brevana/TDM.h"
#include "data/Database.h"
#include "data/Query.h"
#include "platform/MessageBox.h"
#include "platform/SoundPlayer.h"

#include <QDate>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace testsupport {

struct TempBrevana
{
    QTemporaryDir dir;
    brevana::TDM dm;

    TempBrevana()
    {
        platform::MessageBox::setTestMode(true);
        platform::MessageBox::clearShown();
        platform::SoundPlayer::setTestMode(true);
        platform::SoundPlayer::clearPlayed();
        if (!dm.DataModuleCreate(dir.path()).empty())
            qFatal("data module did not open");
        exec(u"INSERT INTO Dersler (DersAdi) VALUES ('Matematik'), ('Fen Bilimleri')"_s);
        addExam(u"Matematik"_s, u"M1"_s, QString(40, u'A'), QString(40, u'B'), QString(40, u'C'), {}, 4, 100);
        addStudent(1234, u"AYŞE"_s, u"YILMAZ"_s, u"7"_s, u"A"_s);
        addStudent(1300, u"MEHMET"_s, u"KAYA"_s, u"7"_s, u"B"_s);
        addStudent(77, u"ZEYNEP"_s, u"DEMİR"_s, u"8"_s, u"A"_s);
        exec(u"INSERT INTO Ayar (MinOkuma, Ciftark, Sesuyari, OgrKayit) VALUES (10, 3, 'True', 'False')"_s);
        for (db::Table* t : {&dm.TDers, &dm.TSnvTanim, &dm.Togrenci, &dm.TAyar})
            t->refresh();
    }

    void exec(const QString& sql, const db::Params& params = {}) { dm.database().execSql(sql, params); }

    void addExam(const QString& lesson, const QString& code, const QString& a, const QString& b, const QString& c,
                 const QString& d, int dy, double maxPuan)
    {
        exec(u"INSERT INTO SnvTanim (SinavKd, SinavAdi, SinavTar, Ders, CevapA, CevapB, CevapC, CevapD, MaxPuan, DY) "
             "VALUES (:k, :n, :t, :l, :a, :b, :c, :d, :m, :dy)"_s,
             {{u"k"_s, code},
              {u"n"_s, QString(code + u" Sınavı"_s)},
              {u"t"_s, u"2026-12-01"_s},
              {u"l"_s, lesson},
              {u"a"_s, a},
              {u"b"_s, b},
              {u"c"_s, c},
              {u"d"_s, d},
              {u"m"_s, maxPuan},
              {u"dy"_s, dy}});
        dm.TSnvTanim.refresh();
    }

    void addStudent(int number, const QString& ad, const QString& soyad, const QString& sinif, const QString& sube)
    {
        exec(u"INSERT INTO Ogrenci (OgrNo, Ad, Soyad, Sinif, Sube, CepTel) VALUES (:no, :ad, :soyad, :sinif, :sube, "
             "'5551112233')"_s,
             {{u"no"_s, number}, {u"ad"_s, ad}, {u"soyad"_s, soyad}, {u"sinif"_s, sinif}, {u"sube"_s, sube}});
        dm.Togrenci.refresh();
    }

    /// The first column of the first row of a statement run on the file.
    QVariant scalar(const QString& sql, const db::Params& params = {})
    {
        db::Query q(dm.database());
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return q.recordCount() ? q.valueAt(0, 0) : QVariant(QStringLiteral("<none>"));
    }
};

} // namespace testsupport
