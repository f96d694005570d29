/*
 * Declares the LzmaCodec test slots; each _data slot feeds the test with the same stem.
 */
#pragma once

#include <QObject>

class LzmaCodecTest : public QObject
{
    Q_OBJECT
private slots:
    void compatibleWithTheSdk_data();
    void compatibleWithTheSdk();
    void rejectsStreamsThatDoNotEndAtTheSize_data();
    void rejectsStreamsThatDoNotEndAtTheSize();
    void rejectsBadProperties();
    void reportsTooSmallOutputArea();
    void dictionaryIsNoLargerThanThePayload();
    void strongestCompressionStaysWithinTheExpansionBound();
};
