#pragma once
// A fresh programme folder with Dorvika's tables, a few students, one exam with booklets A and B, and the
// generated photos of filled sheets; shared by the reading and the manual-entry tests.

#include "data/Database.h"
#include "data/Field.h"
#include "data/JpegBlob.h"
#include "data/Query.h"
#include "data/Table.h"
#include "dorvika/TDM.h"
#include "dorvika/scoring_db/ResultScoring.h"
#include "omr/SheetLayout.h"
#include "sheets/SheetGenerator.h"

#include <opencv2/imgcodecs.hpp>

#include <QDate>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <random>
#include <stdexcept>

namespace readingtest {

using namespace Qt::StringLiterals;

struct Student
{
    int number;
    const char* sinif;
    const char* sube;
    const char* ad;
    const char* soyad;
};

// Class 8 has branches A and B; student 2222 is in class 7.
inline const Student kStudents[] = {
    {1234, "8", "A", "AYŞE", "YILMAZ"}, {4711, "8", "A", "MEHMET", "KAYA"}, {305, "8", "B", "İPEK", "ÇELİK"},
    {9870, "8", "B", "ALİ", "DEMİR"},   {2222, "7", "A", "CAN", "ÖZ"},
};

inline QString fourDigits(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

struct Fixture
{
    QTemporaryDir dir;
    dorvika::TDM dm;

    explicit Fixture(int minOkuma = 25, int ciftFark = 40)
    {
        if (!dir.isValid() || !dm.DataModuleCreate(dir.path()).empty())
            throw std::runtime_error("data module did not open");
        db::Table& ayar = dm.TAyar;
        if (ayar.isEmpty())
            ayar.append();
        else
            ayar.edit();
        // The thresholds a school sets for this sheet: a filled bubble darkens 70 to 121 of its 121 pixels.
        ayar.field(u"MinOkuma").setInt(minOkuma);
        ayar.field(u"Ciftark").setInt(ciftFark);
        ayar.post();
        for (const Student& s : kStudents)
            addStudent(s);
        addExam(u"D1"_s, u"8"_s, 7);
        addExam(u"D2"_s, u"7"_s, 8);
    }

    void addStudent(const Student& s, const QByteArray& photo = {})
    {
        db::Table& t = dm.Togrenci;
        t.append();
        t.field(u"OgrNo").setInt(s.number);
        t.field(u"Sinif").setString(QString::fromUtf8(s.sinif));
        t.field(u"Sube").setString(QString::fromUtf8(s.sube));
        t.field(u"Ad").setString(QString::fromUtf8(s.ad));
        t.field(u"Soyad").setString(QString::fromUtf8(s.soyad));
        t.field(u"TCkimlik").setString(u"1234567890"_s + QString::number(s.number % 10));
        if (!photo.isEmpty())
            t.field(u"RESIMJPG").setBlob(photo);
        t.post();
    }

    static QString randomKey(std::mt19937& rng)
    {
        std::uniform_int_distribution<int> letter(0, 3);
        QString k;
        for (int q = 0; q < 25; ++q)
            k += QChar(u'A' + letter(rng));
        return k;
    }

    void addExam(const QString& code, const QString& sinif, uint32_t seed)
    {
        std::mt19937 rng(seed);
        db::Table& t = dm.TQzwSnv;
        t.append();
        t.field(u"SinavKd").setString(code);
        t.field(u"SinavAdi").setString(u"DENEME "_s + code);
        t.field(u"SinavTar").setDate(QDate(2026, 12, 1));
        t.field(u"Sinif").setString(sinif);
        for (const char* key : {"Turkce", "Mat", "Fen", "Sos", "ing"}) {
            QString a = randomKey(rng);
            a[7] = u'*'; // one cancelled question
            t.field(QString(QLatin1String(key) + u'A')).setString(a);
            t.field(QString(QLatin1String(key) + u'B')).setString(randomKey(rng));
        }
        const std::pair<const char*, double> coefficients[] = {{"Taban", 100}, {"TK", 3.5}, {"MK", 4},
                                                               {"FK", 3},      {"SK", 2.5}, {"ingK", 1.5}};
        for (const auto& [name, value] : coefficients)
            t.field(QString::fromLatin1(name)).setFloat(value);
        t.field(u"DY").setInt(3);
        t.post();
    }

    /// Positions the exam and the student as the reading window does before scoring.
    void position(const QString& exam, int number)
    {
        dm.TQzwSnv.setFiltered(false);
        if (!dm.TQzwSnv.locate(u"SinavKd"_s, {QVariant(exam)}))
            throw std::runtime_error("no exam");
        if (!dm.Togrenci.locate(u"OgrNo"_s, {QVariant(qint64(number))}))
            throw std::runtime_error("no student");
    }

    dorvika::ExamDefinition exam(const QString& code)
    {
        dm.TQzwSnv.setFiltered(false);
        dm.TQzwSnv.locate(u"SinavKd"_s, {QVariant(code)});
        return dorvika::examDefinitionFromRow(dm.TQzwSnv);
    }

    int resultCount(const QString& where = {}, const db::Params& params = {})
    {
        db::Query q(dm.database());
        q.setSql(u"SELECT COUNT(*) FROM QZWSonuc"_s + (where.isEmpty() ? QString() : u" WHERE "_s + where));
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return q.valueAt(0, 0).toInt();
    }

    /// One stored result row as a field-name -> value map (empty when there is none).
    QVariantMap resultRow(const QString& exam, int number)
    {
        db::Query q(dm.database());
        q.setSql(u"SELECT * FROM QZWSonuc WHERE SinavKd = :k AND OgrNo = :n"_s);
        q.setParam(u"k"_s, exam);
        q.setParam(u"n"_s, number);
        q.open();
        QVariantMap row;
        if (q.recordCount() == 0)
            return row;
        for (int f = 0; f < q.fieldCount(); ++f)
            row.insert(q.field(f).name(), q.valueAt(0, f));
        return row;
    }
};

/// Writes one generated photo of `content` into `folder` as <index>.png (or .jpg with a quality).
inline void writePhoto(const QString& folder, int index, const sheets::SheetContent& content,
                       sheets::PhotoConditions conditions, uint32_t seed)
{
    const cv::Mat paper = sheets::renderSheet(omr::FiveSubjectSheetLayout(), &content, 1400, seed);
    const int quality = conditions.jpegQuality;
    conditions.jpegQuality = 0; // compression happens when the file is written
    const cv::Mat photo = sheets::photograph(paper, conditions, seed);
    const QString name =
        QDir(folder).filePath(QStringLiteral("%1.%2").arg(index).arg(quality > 0 ? u"jpg"_s : u"png"_s));
    std::vector<int> options;
    if (quality > 0)
        options = {cv::IMWRITE_JPEG_QUALITY, quality};
    if (!cv::imwrite(name.toStdString(), photo, options))
        throw std::runtime_error("photo not written");
}

inline void writeFrame(const QString& folder, int index, const cv::Mat& frame)
{
    const QString name = QDir(folder).filePath(QStringLiteral("%1.png").arg(index));
    if (!cv::imwrite(name.toStdString(), frame))
        throw std::runtime_error("frame not written");
}

/// A content for one student of the fixture.
inline sheets::SheetContent contentFor(int number, uint32_t seed, double doubleRate = 0.03)
{
    sheets::SheetContent c = sheets::randomContent(seed, 0.12, doubleRate);
    c.number = fourDigits(number);
    return c;
}

inline QByteArray tinyJpeg()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return db::encodeJpeg(image);
}

} // namespace readingtest
