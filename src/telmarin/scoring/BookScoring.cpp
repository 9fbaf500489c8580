/*
 * Scores a read answer sheet against the chosen booklet key of a book and keeps one KitapSonuc row
 * per book and student, updating that row when it exists. chooseBookKey picks the key; Hesapla
 * scores with BookRules, writes inside a transaction, then refreshes TKitapSonuc onto the written
 * row and may play the grade band's sound. The student is whichever row Togrenci is on when
 * Hesapla is called.
 */
#include "telmarin/scoring/BookScoring.h"

#include "core/Error.h"
#include "core/ProgramInfo.h"
#include "data/Field.h"
#include "telmarin/TDm.h"

using namespace Qt::StringLiterals;

namespace telmarin {

ChosenKey chooseBookKey(const QString& OkunanKT, const BookCopy& book)
{
    const QString kt = OkunanKT.trimmed();
    // Only an exact trimmed "B" with a non-blank key B selects B. For example, " B " with DCevapB
    // "ABCD" gives B; "b", "C", an empty mark, or "B" with a blank key B all give A.
    if (kt == u"B"_s && !book.DCevapB.trimmed().isEmpty())
        return {u"B"_s, book.DCevapB};
    return {u"A"_s, book.DCevapA};
}

BookResult Hesapla(TDm& dm, const BookCopy& book, ReaderVariables& reader, const ScoringServices& services)
{
    db::Table& students = dm.Togrenci;
    db::Table& results = dm.TKitapSonuc;
    if (students.isEmpty())
        throw core::Error(u"Öğrenci kaydı seçili değil."_s);

    const ChosenKey chosen = chooseBookKey(reader.OkunanKT, book);
    // The reader gets back the letter actually used, so a "C" mark returns as "A".
    reader.OkunanKT = chosen.letter;
    BookResult r;
    r.KT = chosen.letter;
    r.score = core::scoreAgainstKey(reader.OkunanCevap, chosen.key, BookRules);

    const qint64 ogrNo = students.field(u"OgrNo"_s).asInt();
    // The lookup ignores TKitapSonuc's filter, so an earlier reading that the filter hides is
    // still replaced rather than duplicated.
    const std::optional<qint64> existing =
        results.findRowIdIgnoringFilter(u"Urun_Ad;OgrNo"_s, {book.urun_Ad, ogrNo});
    r.newRow = !existing.has_value();

    db::Params p;
    // The code and the title are cut to 30 and 100 characters before binding.
    p.insert(u"Urun_Kod"_s, book.Urun_Kod.left(30));
    p.insert(u"Urun_Ad"_s, book.urun_Ad.left(100));
    p.insert(u"SinavTar"_s, services.today);
    p.insert(u"OgrRef"_s, students.field(u"REF"_s).asInt());
    p.insert(u"OgrNo"_s, ogrNo);
    p.insert(u"Ad"_s, students.field(u"Ad"_s).asString());
    p.insert(u"Soyad"_s, students.field(u"Soyad"_s).asString());
    p.insert(u"CepTel"_s, students.field(u"CepTel"_s).asString());
    p.insert(u"Sinif"_s, students.field(u"Sinif"_s).asString());
    p.insert(u"Sube"_s, students.field(u"Sube"_s).asString());
    p.insert(u"KT"_s, chosen.letter);
    p.insert(u"Cevap"_s, r.score.Cevap);
    p.insert(u"DCevap"_s, r.score.DCevap);
    p.insert(u"Kontrol"_s, r.score.Kontrol);
    p.insert(u"SS"_s, r.score.SS);
    p.insert(u"D"_s, r.score.D);
    p.insert(u"Y"_s, r.score.Y);
    p.insert(u"N"_s, r.score.totals.N.value());
    p.insert(u"Puan"_s, r.score.totals.Puan.value());
    p.insert(u"Yuzde"_s, r.score.totals.Yuzde.value());

    db::Database& data = dm.database();
    {
        // No window edits the results by hand: a pending row there is none of ours to keep, and the
        // refresh below must not post it.
        if (results.isEditing())
            results.cancel();
        auto tx = data.transaction();
        // The column names come from the parameter keys, so the SQL and the bound values always
        // name the same columns; adding a p.insert above adds a column to both statements.
        QStringList names;
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            names << it.key();
        if (existing) {
            QStringList sets;
            for (const QString& n : names)
                sets << n + u" = :"_s + n;
            // REF is added after the names were collected, so it binds only the WHERE and is never
            // among the columns set.
            p.insert(u"REF"_s, *existing);
            data.execSql(u"UPDATE KitapSonuc SET "_s + sets.join(u", "_s) + u" WHERE REF = :REF"_s, p);
            r.resultRef = *existing;
        } else {
            QStringList marks;
            for (const QString& n : names)
                marks << u':' + n;
            data.execSql(u"INSERT INTO KitapSonuc ("_s + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) +
                             u')',
                         p);
            r.resultRef = data.lastInsertRowId();
        }
        tx.commit();
    }
    // The refresh comes after the commit, so the table holds the written row before moving onto it
    // by its id.
    results.refresh();
    results.moveToRowId(r.resultRef);

    // Stored first: a missing or broken sound never costs a result.
    const bool soundOn = dm.TAyar.isOpen() && !dm.TAyar.isEmpty() &&
                         dm.TAyar.field(u"Sesuyari"_s).asString() == u"True"_s;
    // Only a first reading plays a sound, and any throw from the player is swallowed, so the
    // stored result stands.
    if (r.newRow && soundOn && services.playSound) {
        const QString sound = core::gradeBandSoundFile(r.score.band);
        if (!sound.isEmpty()) {
            try {
                services.playSound(core::programPath(sound));
            } catch (...) {
            }
        }
    }
    return r;
}

} // namespace telmarin
