program incdec;
var
  i, k: integer;
  c: char;
  a: array[1..3] of integer;
begin
  k := 10;
  inc(k);
  writeln(k);
  dec(k, 4);
  writeln(k);
  inc(k, k * 2);
  writeln(k);
  c := 'a';
  inc(c);
  inc(c, 2);
  writeln(c);
  for i := 1 to 3 do
    a[i] := 0;
  for i := 1 to 3 do
  begin
    inc(a[i], i * i);
    dec(a[4 - i]);
  end;
  writeln(a[1], ' ', a[2], ' ', a[3]);
end.
