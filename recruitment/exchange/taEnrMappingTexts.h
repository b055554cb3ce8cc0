#pragma once
// The field-mapping texts built into the exchange window: the Edukacja.CL
// candidate file and the Dornavika branch's student file, in the grammar
// TtaExportFormater::Load reads.

#include <QStringList>

const QStringList& EduClMappingText();
const QStringList& DornavikaMappingText();
