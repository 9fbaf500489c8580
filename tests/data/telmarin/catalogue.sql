-- A small remote catalogue for the download tests: books of several classes with keys, dealers
-- in two provinces, the three lookup tables, Turkish letters and titles with an apostrophe.
SET NAMES utf8mb4;

CREATE DATABASE katalog CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
USE katalog;

CREATE TABLE kitaplar (
  id INT AUTO_INCREMENT PRIMARY KEY,
  Urun_Kod VARCHAR(60) NOT NULL,
  urun_Ad VARCHAR(200),
  Yazar VARCHAR(100),
  Brans VARCHAR(100),
  Gun_Hafta VARCHAR(200),
  KitapSet VARCHAR(200),
  DCevapA VARCHAR(100),
  DCevapB VARCHAR(100),
  Ebat VARCHAR(20),
  Fiyat DECIMAL(10,2),
  SayfaSay INT,
  Sinif VARCHAR(60),
  Tur VARCHAR(20),
  Deger VARCHAR(100)
) ENGINE=InnoDB;

INSERT INTO kitaplar (Urun_Kod, urun_Ad, Yazar, Brans, Gun_Hafta, KitapSet, DCevapA, DCevapB, Ebat, Fiyat, SayfaSay, Sinif, Tur, Deger) VALUES
 ('K001', 'KÜÇÜK İŞÇİ ĞÜŞÖ', 'Ömer Şahin', '-1-', '-2-', 'S1', 'ABCDE', 'EDCBA', '13x19', 12.50, 96, '-1-2-3-', '100', '-4-12-'),
 ('K002', 'D''ARTAGNAN''IN MACERALARI', 'Ayşe Çelik', '-2-', '-1-', 'S2', 'ABCDEABCDEABCDEABCDEABCDE', 'BCDEABCDEABCDEABCDEABCDEA', '16x24', NULL, NULL, '-10-11-', '', '-1-'),
 ('K003', 'ÇALIKUŞU', 'Reşat Güntekin', '-1-2-', '', 'S2', 'AABBC', '', '13x19', 8.75, 120, '-5-', '100', ''),
 ('../evil', 'KÖTÜ KOD', '', '', '', '', '', '', '', NULL, NULL, '-1-', '', ''),
 ('ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678', 'UZUN KOD', '', '', '', '', '', '', '', NULL, NULL, '-1-', '', '');

CREATE TABLE Bayi (
  id INT AUTO_INCREMENT PRIMARY KEY,
  FirmaAd VARCHAR(100), YetkiliAd VARCHAR(30), Sehir VARCHAR(50), ilce VARCHAR(50),
  Adres1 VARCHAR(100), Adres2 VARCHAR(100), Tel VARCHAR(15), CepTel VARCHAR(15)
) ENGINE=InnoDB;
INSERT INTO Bayi (FirmaAd, YetkiliAd, Sehir, ilce, Adres1, Adres2, Tel, CepTel) VALUES
 ('Işık Kitabevi', 'Gül Öztürk', 'İSTANBUL', 'Üsküdar', 'Çarşı Cad. No 5', 'Kat 2', '0216 000 00 01', '0500 000 00 01'),
 ('Şule Kırtasiye', 'Can Ağaoğlu', 'İSTANBUL', 'Kadıköy', 'Moda Sok. 3', '', '0216 000 00 02', ''),
 ('Başkent Yayın', 'Ali Yılmaz', 'ANKARA', 'Çankaya', 'Kızılay Meyd. 1', '', '0312 000 00 03', '0500 000 00 03');

CREATE TABLE Brans (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(10), ACK VARCHAR(100)) ENGINE=InnoDB;
INSERT INTO Brans (KOD, ACK) VALUES ('1', 'Türkçe'), ('2', 'Fen Bilimleri');

CREATE TABLE KitapSetleri (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(10), ACK VARCHAR(200)) ENGINE=InnoDB;
INSERT INTO KitapSetleri (KOD, ACK) VALUES ('S1', REPEAT('ş', 120)), ('S2', 'Klasikler');

CREATE TABLE GunHafta (id INT AUTO_INCREMENT PRIMARY KEY, KOD VARCHAR(10), ACK VARCHAR(200)) ENGINE=InnoDB;
INSERT INTO GunHafta (KOD, ACK) VALUES ('1', 'Öğretmenler Günü'), ('2', 'Kütüphane Haftası');

-- The same catalogue without GunHafta: a read that fails part-way.
CREATE DATABASE katalog_eksik CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE katalog_eksik.kitaplar LIKE katalog.kitaplar;
INSERT INTO katalog_eksik.kitaplar SELECT * FROM katalog.kitaplar;
CREATE TABLE katalog_eksik.Bayi LIKE katalog.Bayi;
INSERT INTO katalog_eksik.Bayi SELECT * FROM katalog.Bayi;
CREATE TABLE katalog_eksik.Brans LIKE katalog.Brans;
INSERT INTO katalog_eksik.Brans SELECT * FROM katalog.Brans;
CREATE TABLE katalog_eksik.KitapSetleri LIKE katalog.KitapSetleri;
INSERT INTO katalog_eksik.KitapSetleri SELECT * FROM katalog.KitapSetleri;

-- An empty catalogue.
CREATE DATABASE katalog_bos CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE TABLE katalog_bos.kitaplar LIKE katalog.kitaplar;
CREATE TABLE katalog_bos.Bayi LIKE katalog.Bayi;
CREATE TABLE katalog_bos.Brans LIKE katalog.Brans;
CREATE TABLE katalog_bos.KitapSetleri LIKE katalog.KitapSetleri;
CREATE TABLE katalog_bos.GunHafta LIKE katalog.GunHafta;

-- The programme's account reads only; the tests change rows through the second one.
CREATE USER 'okur'@'127.0.0.1' IDENTIFIED BY 'okur-test-parolasi';
GRANT SELECT ON katalog.* TO 'okur'@'127.0.0.1';
GRANT SELECT ON katalog_eksik.* TO 'okur'@'127.0.0.1';
GRANT SELECT ON katalog_bos.* TO 'okur'@'127.0.0.1';
CREATE USER 'yonetici'@'127.0.0.1' IDENTIFIED BY 'yonetici-test-parolasi';
GRANT ALL ON katalog.* TO 'yonetici'@'127.0.0.1';
-- It also sees and ends the reader's connection, to cut a download in the middle.
GRANT PROCESS, CONNECTION ADMIN ON *.* TO 'yonetici'@'127.0.0.1';
FLUSH PRIVILEGES;
