secret
