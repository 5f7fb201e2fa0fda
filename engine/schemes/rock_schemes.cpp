// The classifications beside TAS, together.

#include "engine/schemes/rock_schemes.h"

#include "engine/schemes/alumina.h"
#include "engine/schemes/frost.h"
#include "engine/schemes/k2o_series.h"
#include "engine/schemes/qapf.h"

RockSchemes SchemesOf(const SOxidepc& oxide, const SNormpc& norm) {
  RockSchemes schemes;
  schemes.qapf = qapf::NameOf(norm);
  const alumina::Saturation saturation = alumina::SaturationOf(oxide);
  schemes.alumina = alumina::ClassOf(saturation);
  schemes.ACNK = saturation.ACNK;
  schemes.ANK = saturation.ANK;
  schemes.frost = frost::TypeOf(oxide, schemes.alumina);
  schemes.k2oSeries = k2o_series::SeriesOf(oxide);
  return schemes;
}

std::string NamingFlags(NamingScheme scheme, const char* qapf,
                        const char* rootName) {
  if (scheme == NamingScheme::kMetamorphic) return kMetamorphicFlag;
  if (scheme == NamingScheme::kPlutonic &&
      qapf::DiffersInKind(qapf, rootName)) {
    return kQAPFDiffersFlag;
  }
  return "";
}

std::string JoinFlags(const std::string& qualityFlags,
                      const std::string& namingFlags) {
  if (qualityFlags.empty()) return namingFlags;
  if (namingFlags.empty()) return qualityFlags;
  return qualityFlags + ' ' + namingFlags;
}
