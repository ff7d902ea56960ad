/* The libcrypto functions this project calls, one per line: each gets a forwarder (libs/lazy_forward).
   A function missing here fails the link with an undefined reference to it: add it. */
LAZY_FORWARD( EVP_DigestFinal_ex )
LAZY_FORWARD( EVP_DigestInit_ex )
LAZY_FORWARD( EVP_DigestUpdate )
LAZY_FORWARD( EVP_MD_CTX_free )
LAZY_FORWARD( EVP_MD_CTX_new )
LAZY_FORWARD( EVP_sha256 )
