/*
 * Declares the HttpEncoding test slots; each _data slot feeds the slot with the same stem.
 */
#pragma once

#include <QObject>

class HttpEncodingTest : public QObject
{
    Q_OBJECT
private slots:
    void formEncoded_data();
    void formEncoded();
    void encodeHeaderAttribute_data();
    void encodeHeaderAttribute();
    void boundaryShape();
    void multipartBody();
    void multipartWithoutUsableFiles();
};
