#pragma once

#include "MemTable.h"

#include <QString>

// Adds transponder links for the imports: one row per code, pointing at a rider. A code the
// table refuses is left out; the import goes on with the next one.
class LinkWriter
{
public:
    explicit LinkWriter(MemTable &links);

    void Add(int riderId, QString code);

private:
    MemTable &m_links;
    MemTable::Field m_rider;
    MemTable::Field m_code;
};
