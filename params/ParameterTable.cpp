#include "params/ParameterTable.h"

#include "params/ParameterRows.h"

namespace vnx {

const std::array<ParameterSpec, kNumParameters> parameterTable = kParameterRows;

}  // namespace vnx
