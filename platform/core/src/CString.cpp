#include "zorvik/core/CString.h"

CString operator+(const CString& left, const CString& right) {
    CString sum = left;
    sum += right;
    return sum;
}
