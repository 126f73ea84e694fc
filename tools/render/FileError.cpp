/*
 * Turns errno values into clauses that fit after a caller's own words, as in "cannot read x: there
 * is no such file", and so begin in lower case. Reading and writing have separate tables because
 * one number can need different words: ENOENT is a missing file for a reader but a missing folder
 * for a writer. Numbers a table lacks get the system's text.
 */
#include "tools/render/FileError.h"

#include <cerrno>
#include <cstring>

namespace lumeta {

namespace {

// The system's text for the rare cases, in the case of the rest of our line.
std::string SystemText(int error) {
  std::string text = std::strerror(error);
  // Changes only the letters A to Z, so "Input/output error" becomes "input/output error" and a
  // text starting with any other byte stays as it is.
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

std::string FileError::ReadReason(int error) {
  switch (error) {
    case ENOENT:
      return "there is no such file";
    case ENOTDIR:
      return "a part of its path is not a folder";
    case EACCES:
    case EPERM:
      return "there is no permission to read it";
    case EISDIR:
      return "it is a folder, not an audio file";
    case ELOOP:
      return "its path has a loop of links";
    case ENAMETOOLONG:
      return "its path is too long";
    default:
      return SystemText(error);
  }
}

std::string FileError::WriteReason(int error) {
  switch (error) {
    case ENOENT:
      return "its folder does not exist";
    case ENOTDIR:
      return "a part of its path is not a folder";
    case EACCES:
    case EPERM:
      return "there is no permission to write in its folder";
    case EISDIR:
      return "it is a folder";
    case EROFS:
      return "its folder is on a read-only disk";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EFBIG:
      return "the file grew larger than the disk allows";
    case ENAMETOOLONG:
      return "its path is too long";
    default:
      return SystemText(error);
  }
}

}  // namespace lumeta
