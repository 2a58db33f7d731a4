#include "net/net_module.h"

#include "net/http_stream.h"
#include "net/socket_stream.h"

void InitNet() {
  static bool done = false;
  if (done) return;
  done = true;
  // Each factory joins the chain as it is made and stays for the whole run.
  new TSocketStreamFactory;
  new THTTPStreamFactory;
}
